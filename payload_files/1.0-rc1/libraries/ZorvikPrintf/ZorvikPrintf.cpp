/* ZorvikPrintf.cpp - printf-style output on any Print
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include <stdio.h>
#include <avr/pgmspace.h>
#include "ZorvikPrintf.h"

int vzprintf(Print &out, const char *format, va_list args)
{
    char text[ZORVIKPRINTF_BUFFER];
    int n = vsnprintf(text, sizeof(text), format, args);
    if (n < 0)
        return n;
    out.print(text);
    return n < (int)sizeof(text) ? n : (int)sizeof(text) - 1;
}

int zprintf(Print &out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vzprintf(out, format, args);
    va_end(args);
    return n;
}

int zprintf_P(Print &out, const char *format, ...)
{
    char text[ZORVIKPRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    int n = vsnprintf_P(text, sizeof(text), format, args);
    va_end(args);
    if (n >= 0)
        out.print(text);
    return n;
}
