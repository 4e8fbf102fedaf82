#include "program/process_tuning.h"

// Any C library header first: it says whether this is glibc.
#include <stdlib.h>
#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__GLIBC__)
// Far above what one archive commit frees, far below what a user would miss.
enum { KEEP_FREED_BYTES = 32 * 1024 * 1024, HEAP_LIMIT_BYTES = 8 * 1024 * 1024 };
#endif

void tune_process(void)
{
#if defined(__GLIBC__)
    // The zip library converts every member's time with mktime, and with TZ
    // unset the C library stats /etc/localtime on each call to see whether it
    // changed. Naming that same file keeps local time as it was and lets the
    // library read it once.
    if (!getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    tzset();
    // Each commit frees its compressor's buffers; without these the heap is
    // trimmed and the buffers mapped afresh every time.
    mallopt(M_TRIM_THRESHOLD, KEEP_FREED_BYTES);
    mallopt(M_MMAP_THRESHOLD, HEAP_LIMIT_BYTES);
#endif
}
