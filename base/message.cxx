#include "base/message.h"

#include <stdarg.h>
#include <stdio.h>

#include "base/unicode.h"

/* ---- Local data ---- */

static char message_buffer[512];

void set_failure_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsnprintf(message_buffer, sizeof message_buffer, format, args);
    va_end(args);
    if (n < 0)
        message_buffer[0] = '\0';
    // A cut text ends at a whole character, so that it stays UTF-8.
    else if ((size_t)n >= sizeof message_buffer)
        message_buffer[whole_characters(message_buffer, sizeof message_buffer - 1)] = '\0';
}

const char *failure_message(void)
{
    return message_buffer;
}
