#include "base/text_out.h"

#include <stdarg.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "base/unicode.h"
#endif

/* ---- Local operations ---- */

#if defined(_WIN32)
// The console that stream writes to, or NULL for a file, a pipe or nothing.
static HANDLE console_of(FILE *stream)
{
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : NULL;
}

// Shows length bytes of UTF-8 on the console, piece by piece.
static void write_console(HANDLE console, const char *text, size_t length)
{
    enum { PIECE_UNITS = 1024 };
    utf16_unit wide[PIECE_UNITS + 1];
    while (length > 0) {
        // At most a third of the room in bytes, so that the piece's units fit.
        size_t piece = length < PIECE_UNITS / 3 ? length : whole_characters(text, PIECE_UNITS / 3);
        size_t units = utf16_to_show(text, piece, wide, sizeof wide / sizeof wide[0]);
        DWORD written;
        WriteConsoleW(console, wide, (DWORD)units, &written, NULL);
        text += piece;
        length -= piece;
    }
}
#endif

static void put_text(FILE *stream, const char *text, size_t length)
{
#if defined(_WIN32)
    if (HANDLE console = console_of(stream)) {
        // What the stream holds comes first.
        fflush(stream);
        write_console(console, text, length);
        return;
    }
#endif
    fwrite(text, 1, length, stream);
}

/* ---- Public operations ---- */

int print_text(FILE *stream, const char *format, ...)
{
    char small[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0)
        return -1;
    if ((size_t)n < sizeof small) {
        put_text(stream, small, (size_t)n);
        return n;
    }
    char *text = (char *)malloc((size_t)n + 1);
    if (!text)
        return -1;
    va_start(args, format);
    vsnprintf(text, (size_t)n + 1, format, args);
    va_end(args);
    put_text(stream, text, (size_t)n);
    free(text);
    return n;
}
