// The platform layer on Windows: SetupAPI for INF files, the INF store and
// device properties, newdev for the plug-and-play update, the configuration
// manager for a device's attached status, and the kernel for the temporary
// folder and error texts. Link with setupapi, newdev and cfgmgr32.
#include "driver/platform.h"

#include <string.h>

#include <windows.h>
#include <cfgmgr32.h>
#include <newdev.h>
#include <setupapi.h>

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

/* ---- The system ---- */

// Both calls are looked up, so that the program imports nothing that XP SP3
// lacks. RtlGetVersion gives the release itself, where GetVersionEx answers
// as the newest release that the manifest names.
static void win_release(system_release *out)
{
    memset(out, 0, sizeof *out);
    out->windows = true;
    typedef LONG(WINAPI * rtl_get_version_call)(OSVERSIONINFOW *);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // GetProcAddress returns a generic function pointer. The step through void (*)(void) keeps
    // compilers from warning about a cast between unlike function types.
    rtl_get_version_call get_version =
        ntdll ? (rtl_get_version_call)(void (*)(void))GetProcAddress(ntdll, "RtlGetVersion") : NULL;
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    // The structure's size must be filled in before the call, and after the memset that would wipe
    // it.
    version.dwOSVersionInfoSize = sizeof version;
    // Zero is the success status. If the function is missing or fails, the version numbers stay 0
    // from the memset above while windows is still true.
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
        (is_wow64_call)(void (*)(void))GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    // The order matters: the pointer is tested before the call, and wow64 counts only if the call
    // succeeded.
    out->windows_64_bit = is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
#endif
}

/* ---- Temporary folder ---- */

static bool win_temp_folder(char *out, size_t size)
{
    // On success the length leaves out the closing NUL.
    DWORD length = GetTempPathA(dword_size(size), out);
    // A result of size or more is the room the path would need.
    if (length == 0 || length >= size)
        return false;
    if (out[length - 1] != '\\' && out[length - 1] != '/') {
        // The added backslash and the moved NUL need two bytes from index length on. A path of 10
        // characters thus needs a size of at least 12; with 11 the call fails.
        if (length + 1 >= size)
            return false;
        out[length] = '\\';
        out[length + 1] = '\0';
    }
    return true;
}

/* ---- INF reading ---- */

static inf_handle win_open_inf(const char *path_or_name)
{
    // INF_STYLE_WIN4 refuses INFs of the older style. SetupAPI marks failure with
    // INVALID_HANDLE_VALUE, which is not null, so it is turned into the NULL that the Linux layer
    // also returns.
    HINF inf = SetupOpenInfFileA(path_or_name, NULL, INF_STYLE_WIN4, NULL);
    return inf == INVALID_HANDLE_VALUE ? NULL : (inf_handle)inf;
}

static bool win_first_line(inf_handle inf, const char *section, inf_line_context *line)
{
    INFCONTEXT context;
    // A NULL key asks for the first line of the section, whatever its key.
    if (!SetupFindFirstLineA((HINF)inf, section, NULL, &context))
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
    // The context selects the line; SetupAPI turns to the handle and section only when no context
    // is given. A buffer that is too small makes the call fail.
    return SetupGetLineTextA(&context, (HINF)inf, section, NULL, out, dword_size(size), NULL) != FALSE;
}

static void win_close_inf(inf_handle inf)
{
    SetupCloseInfFile((HINF)inf);
}

static bool win_inf_file_list(char *out, size_t size, size_t *required)
{
    DWORD needed = 0;
    // A NULL folder means the system's own INF folder. Names come as a multi-string, and needed
    // counts its closing NUL too. With a null out and size 0 the call just reports the room
    // needed.
    BOOL ok = SetupGetInfFileListA(NULL, INF_STYLE_WIN4, out, dword_size(size), required ? &needed : NULL);
    if (required)
        *required = needed;
    return ok != FALSE;
}

/* ---- INF store ---- */

static bool win_copy_inf_to_store(const char *path)
{
    // No buffers are given for the name under which Windows stores the INF, so callers learn only
    // whether the copy succeeded.
    return SetupCopyOEMInfA(path, NULL, SPOST_NONE, 0, NULL, 0, NULL, NULL) != FALSE;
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
    // Inserts are ignored because no arguments are passed: a message with "%1" keeps it as text
    // instead of looking for a value.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  (DWORD)code, 0, out, dword_size(size), NULL);
    // An unknown code leaves an empty string rather than whatever the buffer held before.
    if (length == 0)
        out[0] = '\0';
    return length;
}

/* ---- Devices ---- */

static bool win_update_driver(uintptr_t parent, const char *hardware_id, const char *inf_path)
{
    // With flags of 0 the update is not forced, so Windows keeps a driver that it ranks as a
    // better match. With NULL for the restart flag, Windows itself asks the user when a restart is
    // needed.
    return UpdateDriverForPlugAndPlayDevicesA((HWND)parent, hardware_id, inf_path, 0, NULL) != FALSE;
}

static device_list win_all_devices(void)
{
    // DIGCF_PRESENT is left out on purpose of the listing: devices that are known but not plugged
    // in are included too, and win_device_detached tells them apart. The list must be released
    // with win_free_device_list.
    HDEVINFO list = SetupDiGetClassDevsA(NULL, NULL, NULL, DIGCF_ALLCLASSES);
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
    // A property other than the two ID lists is read as the configuration flags.
    DWORD code = property == DEVICE_HARDWARE_IDS     ? SPDRP_HARDWAREID
                 : property == DEVICE_COMPATIBLE_IDS ? SPDRP_COMPATIBLEIDS
                                                     : SPDRP_CONFIGFLAGS;
    DWORD value_type = 0;
    // Fails both when the device lacks the property and when the buffer is too small; type is not
    // written then.
    if (!SetupDiGetDeviceRegistryPropertyA((HDEVINFO)list, &data, code, &value_type, (PBYTE)out,
                                           dword_size(size), NULL))
        return false;
    *type = value_type == REG_MULTI_SZ ? PROPERTY_MULTI_STRING
            : value_type == REG_DWORD  ? PROPERTY_NUMBER
                                       : PROPERTY_OTHER;
    return true;
}

static bool win_write_config_flags(device_list list, const device_entry *device, uint32_t flags)
{
    SP_DEVINFO_DATA data;
    memcpy(&data, device->opaque, sizeof data);
    // The property is written as exactly the four bytes of a DWORD, so the value is first put into
    // a variable of that type.
    DWORD value = flags;
    return SetupDiSetDeviceRegistryPropertyA((HDEVINFO)list, &data, SPDRP_CONFIGFLAGS, (const BYTE *)&value,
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
