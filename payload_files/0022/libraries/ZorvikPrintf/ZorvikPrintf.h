/* ZorvikPrintf.h - printf-style output on any Print (Serial, Serial1, LCDs)
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKPRINTF_H
#define ZORVIKPRINTF_H

#include "WProgram.h"
#include <stdarg.h>

#define ZORVIKPRINTF_BUFFER 80

/* Formats like printf and prints the result; the text is cut at
 * ZORVIKPRINTF_BUFFER - 1 characters. Returns the characters printed. */
int zprintf(Print &out, const char *format, ...);
int vzprintf(Print &out, const char *format, va_list args);

/* The same with the format in flash: zprintf_P(Serial, PSTR("%d\n"), n). */
int zprintf_P(Print &out, const char *format, ...);

#endif
