#include "install/advice.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "base/message.h"
#include "driver/admin.h"

/* ---- Local operations ---- */

// Rebuilt on each failure; the install page shows it until the program ends.
static char advice[1024];

// Appends to advice, cut so that the whole stays within the buffer.
static void append_advice(const char *format, ...) ZW_PRINTF(1, 2);
static void append_advice(const char *format, ...)
{
    size_t used = strlen(advice);
    // With 1023 characters held only the terminator's byte is left, so further pieces are dropped.
    if (used + 1 >= sizeof advice)
        return;
    va_list args;
    va_start(args, format);
    // The size counts the terminator: after 1000 characters 24 bytes remain, which takes 23 more.
    vsnprintf(advice + used, sizeof advice - used, format, args);
    va_end(args);
}

/* ---- Public operations ---- */

const char *failure_advice(bool antivirus)
{
    advice[0] = '\0';
    if (is_administrator())
        append_advice("%s\n\nThe files or directories may have write permissions blocked or may be stored on a "
                      "read-only disc or network drive.  Please try installing on a fresh copy of Arduino in "
                      "your directory.\n",
                      failure_message());
    else
        append_advice("%s\n\nYou may need to run this installer with administrator access to install all "
                      "files.  Please right click on this program and select \"Run as Administrator\"\n",
                      failure_message());
    append_advice("\nPlease make sure you do not have a copy of Arduino running, as this can block writing to "
                  "certain files.\n");
    if (antivirus)
        append_advice("\nAnti-virus software can sometimes falsely interfere with writing this type of file.  If "
                      "you are running an anti-virus program, you may need to temporarily disable it.\n");
    return advice;
}
