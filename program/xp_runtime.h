// Windows only: the two functions newer than Windows XP that the static
// libraries call, GetTickCount64 (winpthreads) and msvcrt's _snwprintf_s
// (libzip). xp_runtime.c defines their import pointers itself, so a program
// that links it as an object imports neither from a DLL: the first call looks
// the system's function up and uses it, else the fallback below.
#ifndef ZW_XP_RUNTIME_H
#define ZW_XP_RUNTIME_H

#include <stdarg.h>
#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// GetTickCount64 from 32-bit ticks: the tick now, above the count of
// wrap-arounds seen since `previous` (an earlier result, or 0).
unsigned long long zw_extend_tick(unsigned long long previous, unsigned long tick);

// GetTickCount64 where kernel32 has none: GetTickCount, counting on over its
// wrap-around every 49.7 days (from the first call's value, which suits the
// timeouts that winpthreads measures with it).
unsigned long long __stdcall zw_tick_count_64_fallback(void);

// _vsnwprintf_s where msvcrt.dll has none, on its _vsnwprintf: at most
// `count` characters (all that fit with count _TRUNCATE), always ended with
// L'\0'; -1 when cut. Output longer than `size` - 1 with another count empties
// the buffer and sets errno to ERANGE, where the system's calls the
// invalid-parameter handler.
int zw_vsnwprintf_s_fallback(wchar_t *buffer, size_t size, size_t count, const wchar_t *format, va_list args);

#ifdef __cplusplus
}
#endif

#endif
