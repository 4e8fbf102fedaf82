#include "cli/console.h"

#include <io.h>
#include <stdio.h>
#include <windows.h>

/* ---- Local operations ---- */

// A handle that the starting program gave, to a file, pipe or console.
static bool has_stream(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != NULL && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

/* ---- Public operations ---- */

void attach_parent_console(void)
{
    bool has_output = has_stream(STD_OUTPUT_HANDLE);
    bool has_errors = has_stream(STD_ERROR_HANDLE);
    // Redirected output stays where the caller sent it.
    if (has_output && has_errors)
        return;
    // Started from Explorer there is no console to join, and nothing is shown.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!has_output)
        freopen("CONOUT$", "w", stdout);
    if (!has_errors)
        freopen("CONOUT$", "w", stderr);
}

bool output_is_terminal(void)
{
    return _isatty(_fileno(stdout)) != 0;
}
