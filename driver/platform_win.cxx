// The platform layer on Windows: SetupAPI for INF files, the INF store and
// device properties, newdev for the plug-and-play update, the configuration
// manager for a device's attached status, and the kernel for the temporary
// folder and error texts. Link with setupapi, newdev and cfgmgr32. Every
// call is the wide one: paths, INF texts and IDs pass in the program's UTF-8,
// converted exactly (base/unicode.h).
#include "driver/platform.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <windows.h>
#include <cfgmgr32.h>
#include <newdev.h>
#include <setupapi.h>

#include "base/unicode.h"

// The contexts and device data are copied into opaque with memcpy; these checks stop the build if
// a structure would run past it.
static_assert(sizeof(INFCONTEXT) <= sizeof(inf_line_context::opaque), "line context too small");
static_assert(sizeof(SP_DEVINFO_DATA) <= sizeof(device_entry::opaque), "device entry too small");

// Win32 sizes are DWORDs; larger buffers are offered as the largest DWORD.
static DWORD dword_size(size_t size)
{
    // On 64-bit builds a size of 0x100000000 would become 0 in a plain cast; here it becomes
    // 0xFFFFFFFF. Offering less than there is cannot overrun the buffer.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : (DWORD)size;
}

enum {
    TEXT_UNITS = 4096,   // a path, a name or an ID for a call
    LINE_UNITS = 8192,   // an INF line's text
    ERROR_UNITS = 800,   // the system's text for an error code
};

// UTF-8 text for a wide call: false when it is no UTF-8 or too long.
struct wide_text {
    WCHAR text[TEXT_UNITS];
    bool ok;
    explicit wide_text(const char *utf8) { ok = utf16_from_utf8(utf8, strlen(utf8), text, TEXT_UNITS) >= 0; }
};

// The strings of a wide multi-string list (units long) as UTF-8 strings in
// out, each terminated, after the last an empty one. A string that UTF-8
// cannot spell is left out: no text of the program could equal it. False
// when they do not fit.
static bool narrow_list(const WCHAR *list, size_t units, char *out, size_t size)
{
    size_t used = 0;
    for (size_t at = 0; at < units && list[at];) {
        size_t length = wcslen(list + at);
        if (used >= size)
            return false;
        long n = utf8_from_utf16(list + at, length, out + used, size - used);
        if (n < 0 && errno == ENAMETOOLONG)
            return false;
        if (n >= 0)
            used += (size_t)n + 1;
        at += length + 1;
    }
    if (used >= size)
        return false;
    out[used] = '\0';
    return true;
}

/* ---- The system ---- */

// Both calls are looked up, so that the program imports nothing that XP SP3
// lacks. RtlGetVersion gives the release itself, where GetVersionEx answers
// as the newest release that the manifest names.
static void win_release(system_release *out)
{
    memset(out, 0, sizeof *out);
    out->windows = true;
    typedef LONG(WINAPI * rtl_get_version_call)(OSVERSIONINFOW *);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    rtl_get_version_call get_version =
        ntdll ? (rtl_get_version_call)(void (*)(void))GetProcAddress(ntdll, "RtlGetVersion") : NULL;
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (get_version && get_version(&version) == 0) {
        out->major = version.dwMajorVersion;
        out->minor = version.dwMinorVersion;
        out->build = version.dwBuildNumber;
    }
#ifdef _WIN64
    out->windows_64_bit = true;
#else
    // A 32-bit program on 64-bit Windows runs under WOW64. XP before SP2 has
    // no IsWow64Process; no 64-bit Windows is that old.
    typedef BOOL(WINAPI * is_wow64_call)(HANDLE, BOOL *);
    is_wow64_call is_wow64 =
        (is_wow64_call)(void (*)(void))GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    out->windows_64_bit = is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
#endif
}

/* ---- Temporary folder ---- */

static bool win_temp_folder(char *out, size_t size)
{
    WCHAR wide[TEXT_UNITS];
    DWORD length = GetTempPathW(TEXT_UNITS, wide);
    // A result of the buffer's size or more is the room the path would need.
    if (length == 0 || length >= TEXT_UNITS - 1)
        return false;
    if (wide[length - 1] != L'\\' && wide[length - 1] != L'/') {
        wide[length++] = L'\\';
        wide[length] = L'\0';
    }
    return utf8_from_utf16(wide, length, out, size) >= 0;
}

/* ---- INF reading ---- */

static inf_handle win_open_inf(const char *path_or_name)
{
    wide_text name(path_or_name);
    HINF inf = name.ok ? SetupOpenInfFileW(name.text, NULL, INF_STYLE_WIN4, NULL) : INVALID_HANDLE_VALUE;
    return inf == INVALID_HANDLE_VALUE ? NULL : (inf_handle)inf;
}

static bool win_first_line(inf_handle inf, const char *section, inf_line_context *line)
{
    INFCONTEXT context;
    wide_text name(section);
    if (!name.ok || !SetupFindFirstLineW((HINF)inf, name.text, NULL, &context))
        return false;
    memcpy(line->opaque, &context, sizeof context);
    return true;
}

static bool win_next_line(inf_line_context *line)
{
    INFCONTEXT context;
    memcpy(&context, line->opaque, sizeof context);
    // SetupAPI allows the same context as input and output. Because this is a local copy, the
    // caller's context changes only when a next line was found.
    if (!SetupFindNextLine(&context, &context))
        return false;
    memcpy(line->opaque, &context, sizeof context);
    return true;
}

static bool win_line_text(inf_line_context *line, inf_handle inf, const char *section, char *out,
                          size_t size)
{
    INFCONTEXT context;
    memcpy(&context, line->opaque, sizeof context);
    wide_text name(section);
    static WCHAR text[LINE_UNITS];
    if (!name.ok || !SetupGetLineTextW(&context, (HINF)inf, name.text, NULL, text, LINE_UNITS, NULL))
        return false;
    // Fits when its UTF-8 and the terminator fit.
    return utf8_from_utf16(text, wcslen(text), out, size) >= 0;
}

static void win_close_inf(inf_handle inf)
{
    SetupCloseInfFile((HINF)inf);
}

// The sizes are the UTF-8 list's: asked for, the room that the wide list's
// names can take at most.
static bool win_inf_file_list(char *out, size_t size, size_t *required)
{
    DWORD needed = 0;
    if (!out) {
        BOOL ok = SetupGetInfFileListW(NULL, INF_STYLE_WIN4, NULL, 0, required ? &needed : NULL);
        if (required)
            *required = (size_t)needed * 3;  // a unit takes up to 3 bytes of UTF-8
        return ok != FALSE;
    }
    if (!SetupGetInfFileListW(NULL, INF_STYLE_WIN4, NULL, 0, &needed))
        return false;
    // The wide list, one allocation per test as the list itself.
    size_t units = needed > 0 ? needed : 1;
    WCHAR *list = (WCHAR *)calloc(units, sizeof(WCHAR));
    if (!list)
        return false;
    bool ok = SetupGetInfFileListW(NULL, INF_STYLE_WIN4, list, (DWORD)units, NULL) &&
              narrow_list(list, units, out, size);
    free(list);
    return ok;
}

/* ---- INF store ---- */

static bool win_copy_inf_to_store(const char *path)
{
    wide_text wide(path);
    if (!wide.ok) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return SetupCopyOEMInfW(wide.text, NULL, SPOST_NONE, 0, NULL, 0, NULL, NULL) != FALSE;
}

static unsigned long win_last_error(void)
{
    // The value belongs to the calling thread and later Win32 calls may overwrite it, so it must
    // be fetched directly after the operation that failed.
    return GetLastError();
}

static size_t win_error_text(unsigned long code, char *out, size_t size)
{
    if (size == 0)
        return 0;
    WCHAR text[ERROR_UNITS];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  (DWORD)code, 0, text, ERROR_UNITS, NULL);
    long n = length > 0 ? utf8_from_utf16(text, length, out, size) : -1;
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return (size_t)n;
}

/* ---- Devices ---- */

static bool win_update_driver(uintptr_t parent, const char *hardware_id, const char *inf_path, bool *restart)
{
    wide_text id(hardware_id), path(inf_path);
    BOOL reboot = FALSE;
    bool updated = id.ok && path.ok &&
                   UpdateDriverForPlugAndPlayDevicesW((HWND)parent, id.text, path.text, 0,
                                                      restart ? &reboot : NULL) != FALSE;
    if (updated && restart && reboot)
        *restart = true;
    return updated;
}

static device_list win_all_devices(void)
{
    HDEVINFO list = SetupDiGetClassDevsW(NULL, NULL, NULL, DIGCF_ALLCLASSES);
    return list == INVALID_HANDLE_VALUE ? NULL : (device_list)list;
}

static bool win_device_at(device_list list, unsigned index, device_entry *device)
{
    SP_DEVINFO_DATA data;
    memset(&data, 0, sizeof data);
    // SetupAPI checks cbSize and refuses the structure without it; it must follow the memset.
    data.cbSize = sizeof data;
    // Also fails once index is past the last device, which ends a walk that counts up from 0.
    if (!SetupDiEnumDeviceInfo((HDEVINFO)list, index, &data))
        return false;
    memset(device->opaque, 0, sizeof device->opaque);
    memcpy(device->opaque, &data, sizeof data);
    return true;
}

static bool win_read_property(device_list list, const device_entry *device, device_property property,
                              property_type *type, void *out, size_t size)
{
    SP_DEVINFO_DATA data;
    memcpy(&data, device->opaque, sizeof data);
    DWORD code = property == DEVICE_HARDWARE_IDS     ? SPDRP_HARDWAREID
                 : property == DEVICE_COMPATIBLE_IDS ? SPDRP_COMPATIBLEIDS
                                                     : SPDRP_CONFIGFLAGS;
    DWORD value_type = 0;
    if (property == DEVICE_CONFIG_FLAGS) {
        if (!SetupDiGetDeviceRegistryPropertyW((HDEVINFO)list, &data, code, &value_type, (PBYTE)out,
                                               dword_size(size), NULL))
            return false;
    } else {
        // The wide list, then its strings in UTF-8 in out; one buffer for
        // every device, as out is.
        static WCHAR ids[32768 / sizeof(WCHAR)];
        memset(ids, 0, sizeof ids);
        if (!SetupDiGetDeviceRegistryPropertyW((HDEVINFO)list, &data, code, &value_type, (PBYTE)ids,
                                               sizeof ids - 2 * sizeof(WCHAR), NULL))
            return false;
        if (value_type == REG_MULTI_SZ && !narrow_list(ids, sizeof ids / sizeof ids[0], (char *)out, size))
            return false;
    }
    *type = value_type == REG_MULTI_SZ ? PROPERTY_MULTI_STRING
            : value_type == REG_DWORD  ? PROPERTY_NUMBER
                                       : PROPERTY_OTHER;
    return true;
}

static bool win_write_config_flags(device_list list, const device_entry *device, uint32_t flags)
{
    SP_DEVINFO_DATA data;
    memcpy(&data, device->opaque, sizeof data);
    DWORD value = flags;
    return SetupDiSetDeviceRegistryPropertyW((HDEVINFO)list, &data, SPDRP_CONFIGFLAGS, (const BYTE *)&value,
                                             sizeof value) != FALSE;
}

static bool win_device_detached(const device_entry *device)
{
    SP_DEVINFO_DATA data;
    memcpy(&data, device->opaque, sizeof data);
    ULONG status = 0;
    ULONG problem = 0;
    // Only this one result counts as detached. Success and other errors both give false, and
    // status and problem are there because the call demands them.
    return CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0) == CR_NO_SUCH_DEVNODE;
}

static void win_free_device_list(device_list list)
{
    // Device entries taken from the list must not be used with it after this.
    SetupDiDestroyDeviceInfoList((HDEVINFO)list);
}

/* ---- Public operations ---- */

const struct driver_platform native_driver_platform = {
    win_release,
    win_temp_folder,
    "C:\\",
    win_open_inf,
    win_first_line,
    win_next_line,
    win_line_text,
    win_close_inf,
    win_inf_file_list,
    win_copy_inf_to_store,
    win_last_error,
    win_error_text,
    win_update_driver,
    win_all_devices,
    win_device_at,
    win_read_property,
    win_write_config_flags,
    win_device_detached,
    win_free_device_list,
};

struct driver_platform driver_platform = native_driver_platform;
