#include "ui/toolkit_messages.h"

#include <FL/Fl.H>

#if defined(_WIN32)

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "base/unicode.h"

static void show_message(UINT icon, const char *format, va_list args)
{
    char text[2048];
    vsnprintf(text, sizeof text, format, args);
    utf16_unit wide[2048];
    utf16_to_show(text, strlen(text), wide, sizeof wide / sizeof wide[0]);
    MessageBoxW(NULL, wide, L"Error", MB_OK | icon | MB_SYSTEMMODAL);
}

static void toolkit_error(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show_message(MB_ICONEXCLAMATION, format, args);
    va_end(args);
}

// As the toolkit's own: the message, then the end of the program.
static void toolkit_fatal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show_message(MB_ICONSTOP, format, args);
    va_end(args);
    exit(1);
}

void route_toolkit_messages(void)
{
    Fl::error = toolkit_error;
    Fl::fatal = toolkit_fatal;
}

#else

void route_toolkit_messages(void)
{
}

#endif
