#include "payload/file_ops.h"

#include <stdio.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <windows.h>
#endif

static int real_make_dir(const char *path)
{
#if defined(_WIN32)
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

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
    real_make_dir, fopen, real_write, fflush, fclose, remove, real_rename,
};

struct file_ops file_ops = real_file_ops;
