#include "cli/arguments.h"

#include <stdlib.h>
#include <wchar.h>
#include <windows.h>
#include <shellapi.h>

#include "base/message.h"
#include "base/unicode.h"

bool utf8_arguments(int *argc, char ***argv)
{
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || count < 1) {
        set_failure_message("The command line cannot be read.");
        return false;
    }
    // Kept for the whole run, as the C runtime keeps its own.
    char **out = (char **)calloc((size_t)count + 1, sizeof *out);
    bool read = out != NULL;
    for (int i = 0; i < count && read; i++) {
        size_t units = wcslen(wide[i]);
        size_t size = units * 3 + 1;  // a unit takes up to 3 bytes of UTF-8
        out[i] = (char *)malloc(size);
        read = out[i] && utf8_from_utf16(wide[i], units, out[i], size) >= 0;
        if (!read)
            set_failure_message("Argument %d of the command line is no Unicode text.", i);
    }
    LocalFree(wide);
    if (!read) {
        if (out) {
            for (int i = 0; i < count; i++)
                free(out[i]);
        }
        free(out);
        return false;
    }
    *argc = count;
    *argv = out;
    return true;
}
