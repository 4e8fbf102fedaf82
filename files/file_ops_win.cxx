// The file calls of the root layer on Windows. Every name is opened relative
// to a held folder handle (NtCreateFile with OBJECT_ATTRIBUTES.RootDirectory),
// one component at a time, with FILE_OPEN_REPARSE_POINT, so that no symbolic
// link or junction is ever followed here: the walker reads and judges them.
// Only calls that Windows XP SP3 has are imported; newer ones are looked up.
// Names are the program's UTF-8, converted exactly to and from the system's
// UTF-16 (base/unicode.h).
//
// Reparse points: a name surrogate (symbolic link, junction, any tag with
// the surrogate bit) is a link. A socket, a WSL FIFO or device, or an app
// execution alias is something other than a file. Any other tag (cloud files,
// deduplication, compression, storage tiers) marks a file or folder whose
// bytes a file system filter supplies: it is that file or folder, and it is
// opened through the filter, by a second open checked to be the same file.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winioctl.h>
#include <winternl.h>

#include <errno.h>
#include <string.h>
#include <wchar.h>

#include "files/file_ops.h"
#include "files/file_ops_win.h"
#include "base/unicode.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc, PVOID apc_context,
                                               PIO_STATUS_BLOCK io, PVOID information, ULONG length,
                                               FILE_INFORMATION_CLASS information_class, BOOLEAN single_entry,
                                               PUNICODE_STRING name, BOOLEAN restart);

/* ---- Local operations ---- */

enum {
    NAME_CHARS = 512,         // UTF-16 units of one name; NTFS takes 255
    NAME_BYTES = 4 * 256,     // one name in UTF-8: up to 3 bytes a unit
    PATH_CHARS = 4096,        // UTF-16 units of a whole path
    LIST_BYTES = 16 * 1024,   // one batch of a folder's names
};

enum : ULONG {
    TAG_AF_UNIX = 0x80000023,
    TAG_LX_FIFO = 0x80000024,
    TAG_LX_CHR = 0x80000025,
    TAG_LX_BLK = 0x80000026,
    TAG_APPEXECLINK = 0x8000001B,
    TAG_SYMLINK = 0xA000000C,
    TAG_MOUNT_POINT = 0xA0000003,
};

// Folders are held without FILE_SHARE_DELETE: while a walk or the folder
// cache holds one, nobody can rename or delete it, so it cannot be swapped
// for a link. Readers share everything (a running editor holds its archive
// open); writers share reading.
const ACCESS_MASK folder_access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const ULONG folder_share = FILE_SHARE_READ | FILE_SHARE_WRITE;
const ULONG share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

static int errno_of_error(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    // Another program holds the file: opened without sharing what we ask,
    // or a byte range locked.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_ACCESS_FILE:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case 681:  // ERROR_STOPPED_ON_SYMLINK, which older headers lack
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_A_REPARSE_POINT:
    case ERROR_INVALID_REPARSE_DATA:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_MORE_DATA:
        return ENAMETOOLONG;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_PROC_NOT_FOUND:
        return ENOSYS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    }
    return EIO;
}

// Sets errno from the last Win32 error; returns -1.
static int failed_call(void)
{
    errno = errno_of_error(GetLastError());
    return -1;
}

// True (errno set) when status is a failure.
static bool failed(NTSTATUS status)
{
    if (NT_SUCCESS(status))
        return false;
    switch (status) {
    // Both would be ERROR_ACCESS_DENIED or a bare "invalid" as Win32 errors.
    case STATUS_FILE_IS_A_DIRECTORY: errno = EISDIR; break;
    case STATUS_NOT_A_DIRECTORY: errno = ENOTDIR; break;
    case STATUS_STOPPED_ON_SYMLINK:
    case STATUS_REPARSE_POINT_NOT_RESOLVED: errno = ELOOP; break;
    default: errno = errno_of_error(RtlNtStatusToDosError(status)); break;
    }
    return true;
}

// One name of a folder as the system takes it.
struct nt_name {
    WCHAR text[NAME_CHARS];
    UNICODE_STRING string;
};

// False (errno set) for a name that could be more than one step, or another
// stream of a file: nothing here ever walks further than one component.
static bool make_name(const char *name, nt_name *out)
{
    if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
        errno = EINVAL;
        return false;
    }
    long n = utf16_from_utf8(name, strlen(name), out->text, NAME_CHARS);
    if (n < 0)
        return false;
    for (long i = 0; i < n; i++) {
        if (out->text[i] == L'\\' || out->text[i] == L'/' || out->text[i] == L':') {
            errno = EINVAL;
            return false;
        }
    }
    out->string.Buffer = out->text;
    out->string.Length = (USHORT)(n * sizeof(WCHAR));
    out->string.MaximumLength = out->string.Length;
    return true;
}

static NTSTATUS open_in(fs_handle folder, nt_name *name, ACCESS_MASK access, ULONG share, ULONG disposition,
                        ULONG options, HANDLE *out)
{
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name->string, OBJ_CASE_INSENSITIVE, (HANDLE)folder, NULL);
    IO_STATUS_BLOCK io;
    *out = INVALID_HANDLE_VALUE;
    return NtCreateFile(out, access | SYNCHRONIZE, &attributes, &io, NULL, FILE_ATTRIBUTE_NORMAL, share,
                        disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
}

// Opens one name of folder; false with errno.
static bool open_named(fs_handle folder, const char *name, ACCESS_MASK access, ULONG share, ULONG disposition,
                       ULONG options, HANDLE *out)
{
    nt_name n;
    return make_name(name, &n) && !failed(open_in(folder, &n, access, share, disposition, options, out));
}

static void close_keeping_errno(HANDLE handle)
{
    int error = errno;
    CloseHandle(handle);
    errno = error;
}

// The UTF-8 of UTF-16 text, spelt exactly: a wide solidus stays itself
// (never "/"), and a lone surrogate, which no UTF-8 spells, is refused.
static bool narrow(const WCHAR *text, int length, char *out, size_t size)
{
    return length >= 0 && utf8_from_utf16(text, (size_t)length, out, size) >= 0;
}

static bool same_letters(const WCHAR *a, const WCHAR *b, size_t length)
{
    return _wcsnicmp(a, b, length) == 0;
}

static bool is_drive(const WCHAR *path, size_t length)
{
    return length >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// A reparse point's tag and what it makes of the name.
static node_kind kind_of_reparse(ULONG tag, bool folder)
{
    if (IsReparseTagNameSurrogate(tag))
        return NODE_LINK;
    switch (tag) {
    case TAG_AF_UNIX:
    case TAG_LX_FIFO:
    case TAG_LX_CHR:
    case TAG_LX_BLK:
    case TAG_APPEXECLINK:
        return NODE_OTHER;
    }
    return folder ? NODE_FOLDER : NODE_FILE;
}

// A reparse point whose tag the file system does not tell: a link, for all
// that is known, so never followed.
const ULONG unknown_link_tag = 0xA0000000;

// The attributes and reparse tag behind a handle; false with errno.
static bool attributes_of(HANDLE handle, FILE_ATTRIBUTE_TAG_INFORMATION *out)
{
    IO_STATUS_BLOCK io;
    NTSTATUS status = NtQueryInformationFile(handle, &io, out, sizeof *out, FileAttributeTagInformation);
    if (status == STATUS_INVALID_INFO_CLASS || status == STATUS_INVALID_PARAMETER ||
        status == STATUS_NOT_IMPLEMENTED || status == STATUS_NOT_SUPPORTED ||
        status == STATUS_INVALID_DEVICE_REQUEST) {
        // Some network file systems know only the basic attributes.
        FILE_BASIC_INFORMATION basic;
        status = NtQueryInformationFile(handle, &io, &basic, sizeof basic, FileBasicInformation);
        out->FileAttributes = basic.FileAttributes;
        out->ReparseTag = unknown_link_tag;
    }
    if (failed(status))
        return false;
    if (!(out->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        out->ReparseTag = 0;
    return true;
}

static bool same_identity(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

static bool same_file(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           same_identity(first, second);
}

static int64_t seconds_since_1970(LARGE_INTEGER time)
{
    return (int64_t)((time.QuadPart - 116444736000000000LL) / 10000000LL);
}

// What stands behind an open handle (opened with FILE_OPEN_REPARSE_POINT when
// it may be a link).
static int describe(HANDLE handle, struct node_info *out)
{
    memset(out, 0, sizeof *out);
    out->owner = out->group = -1;
    union {
        FILE_ALL_INFORMATION all;
        char bytes[sizeof(FILE_ALL_INFORMATION) + 2 * MAX_PATH];
    } info;
    IO_STATUS_BLOCK io;
    NTSTATUS status = NtQueryInformationFile(handle, &io, &info, sizeof info, FileAllInformation);
    if (status == STATUS_BUFFER_OVERFLOW)
        status = STATUS_SUCCESS;  // only the name did not fit
    if (!NT_SUCCESS(status)) {
        // What Wine answers for a FIFO or a device of the Unix side.
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            out->kind = NODE_OTHER;
            out->links = 1;
            return 0;
        }
        failed(status);
        return -1;
    }
    const FILE_BASIC_INFORMATION &basic = info.all.BasicInformation;
    const FILE_STANDARD_INFORMATION &standard = info.all.StandardInformation;
    bool folder = standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    out->kind = folder ? NODE_FOLDER : NODE_FILE;
    if (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFORMATION tag;
        // A tag that cannot be read is taken for a link: never followed blindly.
        out->kind = attributes_of(handle, &tag) ? kind_of_reparse(tag.ReparseTag, folder) : NODE_LINK;
    }
    out->links = standard.NumberOfLinks;
    out->size = standard.EndOfFile.QuadPart > 0 ? (uint64_t)standard.EndOfFile.QuadPart : 0;
    out->modified = seconds_since_1970(basic.LastWriteTime);
    out->id = (uint64_t)info.all.InternalInformation.IndexNumber.QuadPart;
    union {
        FILE_FS_VOLUME_INFORMATION volume;
        char bytes[sizeof(FILE_FS_VOLUME_INFORMATION) + 2 * MAX_PATH];
    } volume;
    status = NtQueryVolumeInformationFile(handle, &io, &volume, sizeof volume, FileFsVolumeInformation);
    if (NT_SUCCESS(status) || status == STATUS_BUFFER_OVERFLOW)
        out->device = volume.volume.VolumeSerialNumber;
    return 0;
}

/* ---- Paths ---- */

typedef DWORD(WINAPI *final_path_call)(HANDLE, LPWSTR, DWORD, DWORD);

// GetFinalPathNameByHandleW, which Windows has from Vista on; NULL before.
static final_path_call final_path_function(void)
{
    static final_path_call call;
    static bool looked;
    if (!looked) {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        call = kernel ? (final_path_call)(void (*)(void))GetProcAddress(kernel, "GetFinalPathNameByHandleW") : NULL;
        looked = true;
    }
    return call;
}

static bool starts_with(const WCHAR *text, size_t length, const WCHAR *prefix)
{
    size_t n = wcslen(prefix);
    return length >= n && same_letters(text, prefix, n);
}

// The path of folder from its NT object name ("\Device\HarddiskVolume2\x"):
// the drive whose device it is, or the share of a network redirector's name,
// in Win32 form ("C:\x", "\\server\share\x"), checked to open as the same
// folder. Wine names its objects "\??\C:\x".
static bool object_name_path(HANDLE folder, WCHAR *out, size_t count)
{
    union {
        OBJECT_NAME_INFORMATION info;
        WCHAR bytes[PATH_CHARS];
    } name;
    ULONG returned = 0;
    if (failed(NtQueryObject(folder, ObjectNameInformation, &name, sizeof name - sizeof(WCHAR), &returned)))
        return false;
    const WCHAR *text = name.info.Name.Buffer;
    size_t length = name.info.Name.Length / sizeof(WCHAR);
    if (!text)
        return false;
    WCHAR candidate[PATH_CHARS];
    candidate[0] = L'\0';
    static const WCHAR *const redirectors[] = {L"\\Device\\Mup\\", L"\\Device\\LanmanRedirector\\"};
    if (starts_with(text, length, L"\\??\\") && is_drive(text + 4, length - 4)) {
        _snwprintf(candidate, PATH_CHARS, L"%.*ls", (int)(length - 4), text + 4);
    }
    for (const WCHAR *redirector : redirectors) {
        size_t n = wcslen(redirector);
        if (candidate[0] || !starts_with(text, length, redirector))
            continue;
        const WCHAR *rest = text + n;
        size_t rest_length = length - n;
        // A provider's or mapped drive's part before the share:
        // "\;LanmanRedirector\;Z:0000000000001234\server\share\x".
        while (rest_length > 0 && rest[0] == L';') {
            size_t slash = 0;
            while (slash < rest_length && rest[slash] != L'\\')
                slash++;
            if (slash == rest_length)
                return false;
            rest += slash + 1;
            rest_length -= slash + 1;
        }
        _snwprintf(candidate, PATH_CHARS, L"\\\\%.*ls", (int)rest_length, rest);
    }
    DWORD drives = candidate[0] ? 0 : GetLogicalDrives();
    for (int letter = 0; letter < 26 && !candidate[0]; letter++) {
        if (!(drives & (1u << letter)))
            continue;
        WCHAR drive[3] = {(WCHAR)(L'A' + letter), L':', L'\0'};
        WCHAR device[MAX_PATH];
        if (!QueryDosDeviceW(drive, device, MAX_PATH))
            continue;
        size_t n = wcslen(device);
        if (n > 0 && starts_with(text, length, device) && (length == n || text[n] == L'\\'))
            _snwprintf(candidate, PATH_CHARS, L"%ls%.*ls%ls", drive, (int)(length - n), text + n,
                       length == n ? L"\\" : L"");
    }
    candidate[PATH_CHARS - 1] = L'\0';
    if (!candidate[0]) {
        errno = ENOENT;
        return false;
    }
    HANDLE again = CreateFileW(candidate, FILE_READ_ATTRIBUTES, share_all, NULL, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (again == INVALID_HANDLE_VALUE) {
        failed_call();
        return false;
    }
    bool same = same_file(folder, again);
    CloseHandle(again);
    size_t length_out = wcslen(candidate);
    if (!same || length_out >= count) {
        errno = same ? ENAMETOOLONG : ENOENT;
        return false;
    }
    memcpy(out, candidate, (length_out + 1) * sizeof(WCHAR));
    return true;
}

// The folder's final path, links resolved, in a Win32 or "\\?\" form.
static bool final_path(HANDLE folder, WCHAR *out, DWORD count)
{
    if (final_path_call call = final_path_function()) {
        DWORD n = call(folder, out, count, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n > 0 && n < count)
            return true;
    }
    return object_name_path(folder, out, count);
}

// Turns "\\" into "/" and the text into UTF-8.
static bool separators_narrowed(const WCHAR *text, size_t length, char *out, size_t size)
{
    WCHAR path[PATH_CHARS];
    if (length >= PATH_CHARS) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (size_t i = 0; i < length; i++)
        path[i] = text[i] == L'\\' ? L'/' : text[i];
    return narrow(path, (int)length, out, size);
}

/* ---- The real calls ---- */

// An absolute path ("C:\x", "\\server\share\x") in the system's literal
// form ("\\?\C:\x", "\\?\UNC\server\share\x"), with "." and ".." taken
// by their text as the system takes them and empty components dropped. The
// system's other forms drop a final dot or blank from a name, and "x." or
// "x " would open the folder "x". Other paths stay as they are.
static void literal_form(WCHAR *path)
{
    size_t length = wcslen(path);
    const WCHAR *prefix;
    size_t volume_at, volume_length, rest_at;
    if (is_drive(path, length) && path[2] == L'\\') {
        prefix = L"\\\\?\\";
        volume_at = 0;
        volume_length = 2;
        rest_at = 3;
    } else if (length > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.') {
        const WCHAR *server_end = wcschr(path + 2, L'\\');
        if (!server_end || server_end == path + 2 || server_end[1] == L'\\' || server_end[1] == L'\0')
            return;
        const WCHAR *share_end = wcschr(server_end + 1, L'\\');
        prefix = L"\\\\?\\UNC\\";
        volume_at = 2;
        volume_length = (share_end ? (size_t)(share_end - path) : length) - 2;
        rest_at = share_end ? (size_t)(share_end - path) + 1 : length;
    } else {
        return;
    }
    WCHAR out[PATH_CHARS];
    int written = _snwprintf(out, PATH_CHARS, L"%ls%.*ls", prefix, (int)volume_length, path + volume_at);
    if (written < 0 || written >= PATH_CHARS)
        return;
    size_t n = (size_t)written, base = n;
    for (size_t at = rest_at; at < length;) {
        size_t end = at;
        while (end < length && path[end] != L'\\')
            end++;
        size_t part = end - at;
        if (part == 2 && path[at] == L'.' && path[at + 1] == L'.') {
            // Up one level, never above the volume.
            while (n > base && out[n - 1] != L'\\')
                n--;
            if (n > base)
                n--;
        } else if (part > 0 && !(part == 1 && path[at] == L'.')) {
            if (n + 1 + part >= PATH_CHARS)
                return;
            out[n++] = L'\\';
            memcpy(out + n, path + at, part * sizeof(WCHAR));
            n += part;
        }
        at = end + 1;
    }
    // A volume's own root folder ends in its separator.
    if (n == base)
        out[n++] = L'\\';
    out[n] = L'\0';
    memcpy(path, out, (n + 1) * sizeof(WCHAR));
}

static fs_handle real_open_root(const char *path)
{
    WCHAR wide[PATH_CHARS] = L".";
    if (path[0] && utf16_from_utf8(path, strlen(path), wide, PATH_CHARS) < 0)
        return NO_HANDLE;
    // The system takes "/" in most paths, but not after "\\?\".
    for (WCHAR *c = wide; *c; c++) {
        if (*c == L'/')
            *c = L'\\';
    }
    literal_form(wide);
    HANDLE folder =
        CreateFileW(wide, folder_access, folder_share, NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (folder == INVALID_HANDLE_VALUE) {
        failed_call();
        return NO_HANDLE;
    }
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    bool known = attributes_of(folder, &tag);
    if (!known || !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        int error = known ? ENOTDIR : errno;
        CloseHandle(folder);
        errno = error;
        return NO_HANDLE;
    }
    return (fs_handle)folder;
}

static bool real_real_path(fs_handle folder, char *out, size_t size)
{
    WCHAR path[PATH_CHARS];
    return final_path((HANDLE)folder, path, PATH_CHARS) && windows_path_text(path, wcslen(path), out, size);
}

static fs_handle real_open_beneath(fs_handle root, const char *path, open_as how)
{
    errno = ENOSYS;  // Windows has no such single call
    return NO_HANDLE;
}

// How open_at opens each kind.
static void open_flags_of(open_as how, ACCESS_MASK *access, ULONG *share, ULONG *disposition, ULONG *options)
{
    *access = FILE_GENERIC_READ;
    *share = share_all;
    *disposition = FILE_OPEN;
    *options = FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE;
    switch (how) {
    case OPEN_FOLDER:
        *access = folder_access;
        *share = folder_share;
        *options = FILE_OPEN_REPARSE_POINT | FILE_DIRECTORY_FILE;
        break;
    case OPEN_READ:
        break;
    case OPEN_NEW:
        *access = FILE_GENERIC_WRITE | FILE_READ_ATTRIBUTES;
        *share = FILE_SHARE_READ;
        *disposition = FILE_CREATE;
        break;
    case OPEN_UPDATE:
        *access = FILE_GENERIC_WRITE | FILE_READ_ATTRIBUTES;
        *share = FILE_SHARE_READ;
        break;
    }
}

// 0 when the opened handle is what how asks for, else an errno value.
static int check_opened(HANDLE handle, open_as how, const FILE_ATTRIBUTE_TAG_INFORMATION &tag)
{
    if (how == OPEN_FOLDER)
        return 0;
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return EINVAL;
    if (how == OPEN_UPDATE) {
        // Wine lets root write a read-only file; Windows refuses the open.
        if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY)
            return EACCES;
        FILE_STANDARD_INFORMATION standard;
        IO_STATUS_BLOCK io;
        if (failed(NtQueryInformationFile(handle, &io, &standard, sizeof standard, FileStandardInformation)))
            return errno;
        if (standard.NumberOfLinks > 1)
            return EINVAL;
    }
    return 0;
}

static fs_handle real_open_at(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    nt_name n;
    if (!make_name(name, &n))
        return NO_HANDLE;
    ACCESS_MASK access;
    ULONG share, disposition, options;
    open_flags_of(how, &access, &share, &disposition, &options);
    HANDLE handle;
    if (failed(open_in(folder, &n, access, share, disposition, options, &handle)))
        return NO_HANDLE;
    if (how == OPEN_NEW)
        return (fs_handle)handle;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    int error = 0;
    if (!attributes_of(handle, &tag)) {
        // What Wine answers for a FIFO or a device of the Unix side.
        error = GetFileType(handle) != FILE_TYPE_DISK ? (how == OPEN_FOLDER ? ENOTDIR : EINVAL) : errno;
    } else if (tag.ReparseTag != 0) {
        node_kind kind = kind_of_reparse(tag.ReparseTag, how == OPEN_FOLDER);
        if (kind == NODE_LINK) {
            error = ELOOP;
        } else if (kind == NODE_OTHER) {
            error = how == OPEN_FOLDER ? ENOTDIR : EINVAL;
        } else {
            // Opened again through its filter, and kept only if it is still
            // the same file (not a link swapped in between the two opens).
            // The first handle goes first: it may not share what the second asks.
            BY_HANDLE_FILE_INFORMATION vetted, reopened;
            if (!GetFileInformationByHandle(handle, &vetted)) {
                error = errno_of_error(GetLastError());
            } else {
                CloseHandle(handle);
                if (failed(open_in(folder, &n, access, share, disposition, options & ~FILE_OPEN_REPARSE_POINT,
                                   &handle)))
                    return NO_HANDLE;
                if (!GetFileInformationByHandle(handle, &reopened) || !same_identity(vetted, reopened))
                    error = ELOOP;
            }
        }
    }
    if (error == 0)
        error = check_opened(handle, how, tag);
    if (error != 0) {
        CloseHandle(handle);
        errno = error;
        return NO_HANDLE;
    }
    return (fs_handle)handle;
}

static int real_stat_at(fs_handle folder, const char *name, struct node_info *out)
{
    memset(out, 0, sizeof *out);
    HANDLE handle;
    if (!open_named(folder, name, FILE_READ_ATTRIBUTES, share_all, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &handle)) {
        if (errno != ENOENT)
            return -1;
        out->kind = NODE_NONE;
        return 0;
    }
    int described = describe(handle, out);
    close_keeping_errno(handle);
    return described;
}

static int real_stat_handle(fs_handle handle, struct node_info *out)
{
    return describe((HANDLE)handle, out);
}

// The volume of a folder as the layer spells it: "C:" or "//server/share".
static bool volume_of(fs_handle folder, char *out, size_t size)
{
    char real[PATH_CHARS];
    if (!real_real_path(folder, real, sizeof real))
        return false;
    size_t length = 0;
    if (real[0] && real[1] == ':') {
        length = 2;
    } else if (real[0] == '/' && real[1] == '/') {
        const char *server_end = strchr(real + 2, '/');
        const char *share_end = server_end ? strchr(server_end + 1, '/') : NULL;
        length = share_end ? (size_t)(share_end - real) : strlen(real);
    }
    if (length == 0 || length >= size) {
        errno = EXDEV;
        return false;
    }
    memcpy(out, real, length);
    out[length] = '\0';
    return true;
}

static long real_read_link_at(fs_handle folder, const char *name, char *out, size_t size)
{
    HANDLE link;
    if (!open_named(folder, name, FILE_READ_ATTRIBUTES, share_all, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &link))
        return -1;
    union {
        DWORD align;
        unsigned char bytes[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    } data;
    DWORD returned = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, NULL, 0, &data, sizeof data, &returned, NULL);
    if (!read) {
        failed_call();
        close_keeping_errno(link);
        return -1;
    }
    CloseHandle(link);
    long length = reparse_target_text(&data, returned, NULL, out, size);
    char volume[PATH_CHARS];
    if (length < 0 && errno == EXDEV && volume_of(folder, volume, sizeof volume))
        length = reparse_target_text(&data, returned, volume, out, size);
    return length;
}

static int real_make_folder_at(fs_handle folder, const char *name)
{
    HANDLE made;
    if (!open_named(folder, name, FILE_LIST_DIRECTORY, folder_share, FILE_CREATE, FILE_DIRECTORY_FILE, &made))
        return -1;
    CloseHandle(made);
    return 0;
}

// Windows refuses to replace a file that is open (Wine does too), with the
// access-denied status that a read-only file or missing rights also get. An
// open of it that shares nothing fails with a sharing violation exactly
// when some handle reads, writes or deletes it.
static bool held_by_another(fs_handle folder, nt_name *name)
{
    HANDLE probe;
    NTSTATUS status = open_in(folder, name, DELETE, 0, FILE_OPEN, FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE,
                              &probe);
    if (NT_SUCCESS(status))
        CloseHandle(probe);
    return status == STATUS_SHARING_VIOLATION;
}

static int real_rename_at(fs_handle folder, const char *from, const char *to, bool replace)
{
    nt_name target;
    HANDLE moved;
    if (!make_name(to, &target) ||
        !open_named(folder, from, DELETE, share_all, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &moved))
        return -1;
    union {
        FILE_RENAME_INFORMATION info;
        char bytes[sizeof(FILE_RENAME_INFORMATION) + NAME_CHARS * sizeof(WCHAR)];
    } rename;
    rename.info.ReplaceIfExists = replace ? TRUE : FALSE;
    rename.info.RootDirectory = (HANDLE)folder;
    rename.info.FileNameLength = target.string.Length;
    memcpy(rename.info.FileName, target.text, target.string.Length);
    IO_STATUS_BLOCK io;
    // Never less than the structure itself: a name of one character would
    // be refused as too short (Wine does).
    ULONG length = (ULONG)(offsetof(FILE_RENAME_INFORMATION, FileName) + target.string.Length);
    if (length < sizeof rename.info)
        length = sizeof rename.info;
    bool renamed = !failed(NtSetInformationFile(moved, &io, &rename, length, FileRenameInformation));
    close_keeping_errno(moved);
    if (!renamed && replace && errno == EACCES && held_by_another(folder, &target))
        errno = EBUSY;
    return renamed ? 0 : -1;
}

static int real_exchange_at(fs_handle folder, const char *a, const char *b)
{
    errno = ENOSYS;  // Windows has no such single call
    return -1;
}

// NTFS's hard link, relative to the held folder (FileLinkInformation, as
// on every Windows since NT). The name is opened as it stands, never
// through a link; FAT and shares refuse.
static int real_link_at(fs_handle folder, const char *from, const char *to)
{
    nt_name target;
    HANDLE linked;
    if (!make_name(to, &target) || !open_named(folder, from, FILE_WRITE_ATTRIBUTES, share_all, FILE_OPEN,
                                                FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE, &linked))
        return -1;
    union {
        FILE_LINK_INFORMATION info;
        char bytes[sizeof(FILE_LINK_INFORMATION) + NAME_CHARS * sizeof(WCHAR)];
    } link;
    link.info.ReplaceIfExists = FALSE;
    link.info.RootDirectory = (HANDLE)folder;
    link.info.FileNameLength = target.string.Length;
    memcpy(link.info.FileName, target.text, target.string.Length);
    IO_STATUS_BLOCK io;
    // Never shorter than the structure itself, which Wine asks of a one-letter name too.
    ULONG length = (ULONG)(offsetof(FILE_LINK_INFORMATION, FileName) + target.string.Length);
    if (length < sizeof link.info)
        length = sizeof link.info;
    bool made = !failed(NtSetInformationFile(linked, &io, &link, length, FileLinkInformation));
    close_keeping_errno(linked);
    return made ? 0 : -1;
}

// Sets the delete disposition: the name goes when the handle closes.
static bool mark_deleted(HANDLE doomed)
{
    FILE_DISPOSITION_INFORMATION disposition = {TRUE};
    IO_STATUS_BLOCK io;
    return !failed(NtSetInformationFile(doomed, &io, &disposition, sizeof disposition, FileDispositionInformation));
}

// A link goes itself; a folder that is no link stays (EISDIR).
static int real_remove_at(fs_handle folder, const char *name)
{
    HANDLE doomed;
    if (!open_named(folder, name, DELETE | FILE_READ_ATTRIBUTES, share_all, FILE_OPEN, FILE_OPEN_REPARSE_POINT,
                    &doomed))
        return -1;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    bool removed = false;
    // Wine tells no attributes of a FIFO of the Unix side, which goes too.
    bool known = attributes_of(doomed, &tag);
    if (!known && GetFileType(doomed) == FILE_TYPE_DISK) {
    } else if (known && (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && tag.ReparseTag == 0) {
        errno = EISDIR;
    } else {
        removed = mark_deleted(doomed);
    }
    close_keeping_errno(doomed);
    return removed ? 0 : -1;
}

// Only an empty folder goes, and never a link in a folder's place.
static int real_remove_folder_at(fs_handle folder, const char *name)
{
    HANDLE doomed;
    if (!open_named(folder, name, DELETE | FILE_READ_ATTRIBUTES, share_all, FILE_OPEN,
                    FILE_OPEN_REPARSE_POINT | FILE_DIRECTORY_FILE, &doomed))
        return -1;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    bool removed = false;
    if (!attributes_of(doomed, &tag)) {
    } else if (tag.ReparseTag != 0) {
        errno = ENOTDIR;
    } else {
        removed = mark_deleted(doomed);
    }
    close_keeping_errno(doomed);
    return removed ? 0 : -1;
}

static bool real_may_write_at(fs_handle folder, const char *name)
{
    nt_name n;
    if (!make_name(name, &n))
        return false;
    const ULONG options = FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE;
    HANDLE file;
    NTSTATUS status = open_in(folder, &n, FILE_WRITE_DATA | FILE_READ_ATTRIBUTES, share_all, FILE_OPEN, options, &file);
    // Refused: the rights, someone who holds it open (the rights allow writing
    // then), or a filter that serves the file; its attributes tell which.
    bool rights = NT_SUCCESS(status) || status == STATUS_SHARING_VIOLATION;
    if (!NT_SUCCESS(status) && failed(open_in(folder, &n, FILE_READ_ATTRIBUTES, share_all, FILE_OPEN, options, &file)))
        return false;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    // Wine lets root open a read-only file for writing; Windows refuses.
    bool writable = attributes_of(file, &tag) && !(tag.FileAttributes & FILE_ATTRIBUTE_READONLY);
    CloseHandle(file);
    if (!writable || rights)
        return writable;
    if (tag.ReparseTag == 0 || kind_of_reparse(tag.ReparseTag, false) != NODE_FILE)
        return false;
    // Asked again through the filter, which may refuse writing to the reparse point itself.
    status = open_in(folder, &n, FILE_WRITE_DATA, share_all, FILE_OPEN, FILE_NON_DIRECTORY_FILE, &file);
    if (NT_SUCCESS(status))
        CloseHandle(file);
    return NT_SUCCESS(status) || status == STATUS_SHARING_VIOLATION;
}

static int real_list_at(fs_handle folder, void (*each)(const char *name, void *data), void *data)
{
    union {
        FILE_DIRECTORY_INFORMATION first;
        unsigned char bytes[LIST_BYTES];
    } batch;
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        IO_STATUS_BLOCK io;
        NTSTATUS status = NtQueryDirectoryFile((HANDLE)folder, NULL, NULL, NULL, &io, &batch, sizeof batch,
                                               FileDirectoryInformation, FALSE, NULL, restart);
        // A drive's root has no "." and "..", so an empty one has no names at all.
        if (status == STATUS_NO_MORE_FILES || status == STATUS_NO_SUCH_FILE)
            return 0;
        if (failed(status))
            return -1;
        for (size_t at = 0;;) {
            const FILE_DIRECTORY_INFORMATION *entry = (const FILE_DIRECTORY_INFORMATION *)(batch.bytes + at);
            int length = (int)(entry->FileNameLength / sizeof(WCHAR));
            bool dots = (length == 1 && entry->FileName[0] == L'.') ||
                        (length == 2 && entry->FileName[0] == L'.' && entry->FileName[1] == L'.');
            char name[NAME_BYTES];
            // Every name that UTF-8 spells; one with a lone surrogate could
            // not be opened by its text either.
            if (!dots && narrow(entry->FileName, length, name, sizeof name))
                each(name, data);
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
}

static long real_read(fs_handle file, void *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        DWORD chunk = size - done > 0x40000000 ? 0x40000000 : (DWORD)(size - done);
        DWORD n = 0;
        if (!ReadFile((HANDLE)file, (char *)bytes + done, chunk, &n, NULL))
            return failed_call();
        if (n == 0)
            break;
        done += n;
    }
    return (long)done;
}

static long real_write(fs_handle file, const void *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        DWORD chunk = size - done > 0x40000000 ? 0x40000000 : (DWORD)(size - done);
        DWORD n = 0;
        BOOL wrote = WriteFile((HANDLE)file, (const char *)bytes + done, chunk, &n, NULL);
        if (!wrote || n == 0) {
            errno = wrote ? EIO : errno_of_error(GetLastError());
            if (done == 0)
                return -1;
            break;
        }
        done += n;
    }
    return (long)done;
}

// A synchronous handle writes at the offset that an OVERLAPPED names.
static long real_write_at(fs_handle file, uint64_t offset, const void *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        DWORD chunk = size - done > 0x40000000 ? 0x40000000 : (DWORD)(size - done);
        OVERLAPPED at;
        memset(&at, 0, sizeof at);
        at.Offset = (DWORD)(offset + done);
        at.OffsetHigh = (DWORD)((offset + done) >> 32);
        DWORD n = 0;
        BOOL wrote = WriteFile((HANDLE)file, (const char *)bytes + done, chunk, &n, &at);
        if (!wrote || n == 0) {
            errno = wrote ? EIO : errno_of_error(GetLastError());
            if (done == 0)
                return -1;
            break;
        }
        done += n;
    }
    return (long)done;
}

static int real_set_size(fs_handle file, uint64_t size)
{
    FILE_END_OF_FILE_INFORMATION end;
    end.EndOfFile.QuadPart = (LONGLONG)size;
    IO_STATUS_BLOCK io;
    return failed(NtSetInformationFile((HANDLE)file, &io, &end, sizeof end, FileEndOfFileInformation)) ? -1 : 0;
}

static int real_sync(fs_handle file)
{
    return FlushFileBuffers((HANDLE)file) ? 0 : failed_call();
}

// New files take the folder's inheritable rights; there are no mode bits.
static int real_set_mode(fs_handle file, unsigned mode)
{
    return 0;
}

static int real_set_owner(fs_handle file, long owner, long group)
{
    return 0;
}

static int real_close(fs_handle handle)
{
    return CloseHandle((HANDLE)handle) ? 0 : failed_call();
}

// Flushes the whole volume of folder: Windows flushes a volume only for an
// administrator (the elevated installer), who may open the volume itself.
// Otherwise (EACCES), and on a share (ENOSYS), the system's lazy writer puts
// the run's files on the disk within seconds of their writing.
static int real_sync_all(fs_handle folder)
{
    WCHAR path[PATH_CHARS];
    if (!final_path((HANDLE)folder, path, PATH_CHARS))
        return -1;
    WCHAR root[PATH_CHARS];
    WCHAR volume[PATH_CHARS];
    if (!GetVolumePathNameW(path, root, PATH_CHARS))
        return failed_call();
    size_t length = wcslen(root);
    const WCHAR *plain = starts_with(root, length, L"\\\\?\\") ? root + 4 : root;
    if (is_drive(plain, wcslen(plain)) && wcslen(plain) <= 3) {
        const WCHAR drive[] = {L'\\', L'\\', L'.', L'\\', plain[0], L':', L'\0'};
        memcpy(volume, drive, sizeof drive);
    } else if (GetVolumeNameForVolumeMountPointW(root, volume, PATH_CHARS)) {
        // "\\?\Volume{...}\" names its root folder; without the "\" the volume.
        size_t n = wcslen(volume);
        if (n > 0 && volume[n - 1] == L'\\')
            volume[n - 1] = L'\0';
    } else {
        errno = ENOSYS;
        return -1;
    }
    volume[PATH_CHARS - 1] = L'\0';
    HANDLE device = CreateFileW(volume, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (device == INVALID_HANDLE_VALUE)
        return failed_call();
    int flushed = FlushFileBuffers(device) ? 0 : failed_call();
    CloseHandle(device);
    return flushed;
}

// The lock is a hidden empty file of the folder, zorvikware.lock, held open
// without sharing and marked to be deleted as its handle closes, which the
// system does when the process dies too. An empty file of that name and no
// other (one that a power cut left) is taken as it is; anything else of that
// name is someone's and stays.
static int real_lock_folder(fs_handle folder, fs_handle *lock)
{
    *lock = NO_HANDLE;
    nt_name n;
    if (!make_name("zorvikware.lock", &n))
        return -1;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &n.string, OBJ_CASE_INSENSITIVE, (HANDLE)folder, NULL);
    IO_STATUS_BLOCK io;
    HANDLE file = INVALID_HANDLE_VALUE;
    NTSTATUS status = NtCreateFile(&file, FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE, &attributes, &io, NULL,
                                   FILE_ATTRIBUTE_HIDDEN, 0, FILE_OPEN_IF,
                                   FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
                                   NULL, 0);
    if (status == STATUS_SHARING_VIOLATION || status == STATUS_DELETE_PENDING) {
        errno = EBUSY;
        return -1;
    }
    if (failed(status))
        return -1;
    if (io.Information != FILE_CREATED) {
        FILE_ATTRIBUTE_TAG_INFORMATION tag;
        FILE_STANDARD_INFORMATION standard;
        IO_STATUS_BLOCK asked;
        bool empty_file =
            attributes_of(file, &tag) && tag.ReparseTag == 0 && !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !failed(NtQueryInformationFile(file, &asked, &standard, sizeof standard, FileStandardInformation)) &&
            standard.EndOfFile.QuadPart == 0 && standard.NumberOfLinks == 1;
        if (!empty_file) {
            CloseHandle(file);
            errno = EEXIST;
            return -1;
        }
    }
    if (!mark_deleted(file)) {
        close_keeping_errno(file);
        return -1;
    }
    *lock = (fs_handle)file;
    return 0;
}

/* ---- Public operations ---- */

const struct file_ops real_file_ops = {
    .open_root = real_open_root,
    .real_path = real_real_path,
    .open_beneath = real_open_beneath,
    .open_at = real_open_at,
    .stat_at = real_stat_at,
    .stat_handle = real_stat_handle,
    .read_link_at = real_read_link_at,
    .make_folder_at = real_make_folder_at,
    .rename_at = real_rename_at,
    .exchange_at = real_exchange_at,
    .link_at = real_link_at,
    .remove_at = real_remove_at,
    .remove_folder_at = real_remove_folder_at,
    .may_write_at = real_may_write_at,
    .list_at = real_list_at,
    .read = real_read,
    .write = real_write,
    .write_at = real_write_at,
    .set_size = real_set_size,
    .sync = real_sync,
    .set_mode = real_set_mode,
    .set_owner = real_set_owner,
    .close = real_close,
    .sync_all = real_sync_all,
    .lock_folder = real_lock_folder,
};

struct file_ops file_ops = real_file_ops;

bool may_give_files_away(void)
{
    return false;  // new files take the folder's inheritable rights
}

unsigned creation_mask(void)
{
    return 0;
}

bool windows_path_text(const wchar_t *path, size_t length, char *out, size_t size)
{
    WCHAR text[PATH_CHARS];
    size_t n = 0;
    const WCHAR *rest = path;
    size_t rest_length = length;
    // "\\?\" and "\??\" take the rest as it stands.
    bool literal = starts_with(path, length, L"\\\\?\\") || starts_with(path, length, L"\\??\\");
    if (literal) {
        rest += 4;
        rest_length -= 4;
    }
    const WCHAR *prefix = L"";
    if (literal && starts_with(rest, rest_length, L"UNC\\")) {
        prefix = L"\\\\";
        rest += 4;
        rest_length -= 4;
    } else if (is_drive(rest, rest_length)) {
    } else if (literal) {
        prefix = L"\\\\?\\";  // a volume ("Volume{...}") or a device: never a root of ours
    } else if (starts_with(rest, rest_length, L"\\\\")) {
    } else if (rest_length > 0 && rest[0] == L'\\') {
        prefix = L"\\\\?\\GLOBALROOT";  // an NT name ("\Device\...")
    } else {
        errno = EINVAL;  // relative
        return false;
    }
    int written = _snwprintf(text, PATH_CHARS, L"%ls%.*ls", prefix, (int)rest_length, rest);
    if (written < 0 || written >= PATH_CHARS) {
        errno = ENAMETOOLONG;
        return false;
    }
    n = (size_t)written;
    // No final separator, but on a drive's root; "C:" alone is that root.
    while (n > 0 && text[n - 1] == L'\\' && !(n == 3 && is_drive(text, n)))
        n--;
    if (n == 2 && is_drive(text, n))
        text[n++] = L'\\';
    return separators_narrowed(text, n, out, size);
}

long reparse_target_text(const void *data, size_t size, const char *volume, char *out, size_t out_size)
{
    const unsigned char *bytes = (const unsigned char *)data;
    ULONG tag = 0;
    USHORT offset = 0, length = 0;
    ULONG flags = 0;
    // Tag, data length, reserved; then offset and length of the substitute
    // name and of the print name, the link's flags, and the names.
    size_t names_at = 0;
    if (size >= 16)
        memcpy(&tag, bytes, sizeof tag);
    if (size >= 16 && (tag == TAG_SYMLINK || tag == TAG_MOUNT_POINT)) {
        memcpy(&offset, bytes + 8, sizeof offset);
        memcpy(&length, bytes + 10, sizeof length);
        names_at = 16;
        if (tag == TAG_SYMLINK && size >= 20) {
            memcpy(&flags, bytes + 16, sizeof flags);
            names_at = 20;
        } else if (tag == TAG_SYMLINK) {
            names_at = 0;
        }
    }
    if (names_at == 0 || names_at + offset + length > size || length % 2 != 0 || length == 0) {
        errno = EINVAL;
        return -1;
    }
    WCHAR target[PATH_CHARS];
    size_t count = length / sizeof(WCHAR);
    if (count >= PATH_CHARS) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(target, bytes + names_at + offset, length);
    target[count] = L'\0';
    bool relative = tag == TAG_SYMLINK && (flags & SYMLINK_FLAG_RELATIVE);
    bool ok;
    if (!relative) {
        ok = windows_path_text(target, count, out, out_size);
    } else if (target[0] == L'\\') {
        // From the root of the link's own volume.
        if (!volume) {
            errno = EXDEV;
            return -1;
        }
        size_t volume_length = strlen(volume);
        ok = volume_length < out_size && separators_narrowed(target, count, out + volume_length, out_size - volume_length);
        if (ok)
            memcpy(out, volume, volume_length);
    } else {
        ok = separators_narrowed(target, count, out, out_size);
    }
    return ok ? (long)strlen(out) : -1;
}

bool real_path_from_object_name(void *folder, char *out, size_t size)
{
    WCHAR path[PATH_CHARS];
    return object_name_path((HANDLE)folder, path, PATH_CHARS) && windows_path_text(path, wcslen(path), out, size);
}
