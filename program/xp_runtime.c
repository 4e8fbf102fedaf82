#include "program/xp_runtime.h"

#include <errno.h>
#include <stdio.h>
#include <windows.h>

// The linker's name of a DLL import pointer: "__imp_" and the C name, which
// 32-bit Windows writes with "_" first and, for __stdcall, "@" and the
// argument bytes after.
#define ZW_TEXT2(x) #x
#define ZW_TEXT(x) ZW_TEXT2(x)
#define ZW_IMPORT(name) "__imp_" ZW_TEXT(__USER_LABEL_PREFIX__) name
#if defined(__i386__)
#define ZW_STDCALL_IMPORT(name, bytes) ZW_IMPORT(name "@" #bytes)
#else
#define ZW_STDCALL_IMPORT(name, bytes) ZW_IMPORT(name)
#endif

#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif

/* ---- GetTickCount64 ---- */

unsigned long long zw_extend_tick(unsigned long long previous, unsigned long tick)
{
    unsigned long long wraps = previous >> 32;
    if ((unsigned long)(previous & 0xffffffffu) > tick)
        wraps++;
    return (wraps << 32) | tick;
}

unsigned long long __stdcall zw_tick_count_64_fallback(void)
{
    // The last result, shared by every thread that measures a timeout.
    static unsigned long long last;
    unsigned long long seen = __atomic_load_n(&last, __ATOMIC_ACQUIRE);
    for (;;) {
        unsigned long long now = zw_extend_tick(seen, GetTickCount());
        if (__atomic_compare_exchange_n(&last, &seen, now, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return now;
    }
}

typedef ULONGLONG(WINAPI *tick_count_64_call)(void);
static ULONGLONG WINAPI first_tick_count_64(void);

// What winpthreads calls as GetTickCount64: on the first call the system's,
// else the fallback, from then on.
tick_count_64_call zw_import_tick_count_64 __asm__(ZW_STDCALL_IMPORT("GetTickCount64", 0)) = first_tick_count_64;

static ULONGLONG WINAPI first_tick_count_64(void)
{
    tick_count_64_call call =
        (tick_count_64_call)(void (*)(void))GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64");
    if (!call)
        call = zw_tick_count_64_fallback;
    __atomic_store_n(&zw_import_tick_count_64, call, __ATOMIC_RELEASE);
    return call();
}

/* ---- _snwprintf_s ---- */

int zw_vsnwprintf_s_fallback(wchar_t *buffer, size_t size, size_t count, const wchar_t *format, va_list args)
{
    if (!buffer && size == 0 && count == 0)
        return 0;
    if (!buffer || size == 0 || !format) {
        errno = EINVAL;
        return -1;
    }
    size_t room = size - 1;
    if (count != _TRUNCATE && count < room)
        room = count;
    // msvcrt's own: "%s" takes a wide text, as the secure call's does.
    int written = _vsnwprintf(buffer, room, format, args);
    if (written >= 0 && (size_t)written <= room) {
        buffer[written] = L'\0';
        return written;
    }
    if (count == _TRUNCATE || count < size) {
        buffer[room] = L'\0';
        return -1;
    }
    buffer[0] = L'\0';
    errno = ERANGE;
    return -1;
}

typedef int(__cdecl *vsnwprintf_s_call)(wchar_t *, size_t, size_t, const wchar_t *, va_list);

static int __cdecl snwprintf_s_either(wchar_t *buffer, size_t size, size_t count, const wchar_t *format, ...)
{
    static vsnwprintf_s_call call;
    vsnwprintf_s_call found = __atomic_load_n(&call, __ATOMIC_ACQUIRE);
    if (!found) {
        found = (vsnwprintf_s_call)(void (*)(void))GetProcAddress(GetModuleHandleA("msvcrt.dll"), "_vsnwprintf_s");
        if (!found)
            found = zw_vsnwprintf_s_fallback;
        __atomic_store_n(&call, found, __ATOMIC_RELEASE);
    }
    va_list args;
    va_start(args, format);
    int written = found(buffer, size, count, format, args);
    va_end(args);
    return written;
}

// What libzip calls as msvcrt's _snwprintf_s.
int(__cdecl *zw_import_snwprintf_s)(wchar_t *, size_t, size_t, const wchar_t *,
                                    ...) __asm__(ZW_IMPORT("_snwprintf_s")) = snwprintf_s_either;
