#include "payload/file_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

static int real_make_dir(const char *path)
{
#if defined(_WIN32)
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

#if defined(_WIN32)

// Opens with the kernel's own checks: a reparse point (link or junction) is
// never written through, a file of several links never written in place, and
// only disk files are used.
static FILE *real_open(const char *path, const char *mode)
{
    bool read_only = strcmp(mode, "rb") == 0;
    bool fresh = strcmp(mode, "wx") == 0 || strcmp(mode, "wn") == 0;
    bool update = strcmp(mode, "r+b") == 0;
    DWORD access = read_only ? GENERIC_READ : update ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    DWORD disposition = fresh ? CREATE_NEW : (read_only || update) ? OPEN_EXISTING : OPEN_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (read_only ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // A reader lets others go on writing (a running editor holds its archive
    // open); a writer lets others only read.
    DWORD share = read_only ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    HANDLE handle = CreateFileA(path, access, share, NULL, disposition, flags, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return NULL;
    BY_HANDLE_FILE_INFORMATION info;
    bool fine = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
                !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                (read_only || (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && info.nNumberOfLinks <= 1));
    int fd = fine ? _open_osfhandle((intptr_t)handle, read_only ? _O_RDONLY | _O_BINARY : _O_BINARY) : -1;
    if (fd < 0) {
        CloseHandle(handle);
        errno = EACCES;
        return NULL;
    }
    FILE *file = _fdopen(fd, read_only ? "rb" : update ? "r+b" : "wb");
    if (!file)
        _close(fd);
    return file;
}

static int real_sync(FILE *file)
{
    return _commit(_fileno(file));
}

#else

// O_NONBLOCK: a FIFO opens at once instead of waiting for its other end,
// and is then refused with everything else that is not a regular file.
static FILE *real_open(const char *path, const char *mode)
{
    int flags;
    if (strcmp(mode, "rb") == 0)
        flags = O_RDONLY;
    else if (strcmp(mode, "r+b") == 0)
        flags = O_RDWR | O_NOFOLLOW;
    else if (strcmp(mode, "wx") == 0 || strcmp(mode, "wn") == 0)
        flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    else if (strcmp(mode, "wb") == 0)
        flags = O_WRONLY | O_CREAT | O_NOFOLLOW;
    else {
        errno = EINVAL;
        return NULL;
    }
    // A new file that takes another's place is private until it has the
    // other's mode; every other new file gets the usual one at once.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, strcmp(mode, "wx") == 0 ? 0600 : 0666);
    if (fd < 0)
        return NULL;
    struct stat st;
    bool fine = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (flags == O_RDONLY || st.st_nlink <= 1);
    if (fine)
        fine = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    FILE *file = fine ? fdopen(fd, flags == O_RDONLY ? "rb" : flags & O_RDWR ? "r+b" : "wb") : NULL;
    if (!file) {
        int saved = fine ? errno : EINVAL;
        close(fd);
        errno = saved;
    }
    return file;
}

static int real_sync(FILE *file)
{
    return fsync(fileno(file));
}

#endif

static size_t real_write(const void *bytes, size_t size, FILE *file)
{
    return size ? fwrite(bytes, 1, size, file) : 0;
}

// Replaces an existing target, as rename does on POSIX.
static int real_rename(const char *from, const char *to)
{
#if defined(_WIN32)
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
#else
    return rename(from, to);
#endif
}

const struct file_ops real_file_ops = {
    real_make_dir, real_open, real_write, fflush, real_sync, fclose, remove, real_rename,
};

struct file_ops file_ops = real_file_ops;
