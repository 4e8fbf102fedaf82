// Who holds a file: POSIX systems keep no program from a file, so nothing
// holds one as Windows means it.
#include "files/in_use.h"

static int no_programs(const char *path, char *out, size_t size)
{
    if (size > 0)
        out[0] = '\0';
    return 0;
}

int (*programs_holding)(const char *path, char *out, size_t size) = no_programs;
