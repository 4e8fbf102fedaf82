/* Holds files open as another program does (an editor holds its class
 * archive, an anti-virus scanner a file it has just seen), for the in-use
 * tests of the installer:
 *   hold_file.exe [--after-meeting] none|read-write SECONDS LOG FILE...
 * Opens every FILE for reading, sharing nothing, or sharing reading and
 * writing but never deleting, and then writes "held" into LOG. Without
 * --after-meeting it holds them all for SECONDS and closes them. With it,
 * it takes each FILE in turn: it waits until the installer meets it, which
 * shows as the installer's new file beside it (the file's name, ".zw~" and
 * six letters), writes "met FILE" into LOG, holds it SECONDS more and
 * closes it. Exits with 0; 1 when a file does not open, 2 for a bad command
 * line, 3 when the installer did not meet a file within 120 s. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <shellapi.h>

enum { MOST_FILES = 8, PATH_UNITS = 1024 };

static void say(const wchar_t *log, const wchar_t *text)
{
    FILE *out = _wfopen(log, L"ab");
    if (!out)
        return;
    fprintf(out, "%ls\n", text);
    fclose(out);
}

/* True once a file NAME.zw~* stands beside the file path, within 120 s. */
static int met(const wchar_t *path)
{
    wchar_t pattern[PATH_UNITS];
    _snwprintf(pattern, PATH_UNITS, L"%ls.zw~*", path);
    pattern[PATH_UNITS - 1] = L'\0';
    for (int waited = 0; waited < 120000; waited += 5) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern, &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            return 1;
        }
        Sleep(5);
    }
    return 0;
}

int main(void)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int at = 1;
    int after_meeting = argv && argc > 1 && wcscmp(argv[1], L"--after-meeting") == 0;
    at += after_meeting;
    if (!argv || argc < at + 4 || argc - at - 3 > MOST_FILES)
        return 2;
    DWORD share;
    if (wcscmp(argv[at], L"none") == 0)
        share = 0;
    else if (wcscmp(argv[at], L"read-write") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    else
        return 2;
    DWORD milliseconds = (DWORD)(_wtof(argv[at + 1]) * 1000);
    const wchar_t *log = argv[at + 2];
    int count = argc - at - 3;
    wchar_t **paths = argv + at + 3;
    HANDLE held[MOST_FILES];
    for (int i = 0; i < count; i++) {
        held[i] = CreateFileW(paths[i], GENERIC_READ, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (held[i] == INVALID_HANDLE_VALUE) {
            fwprintf(stderr, L"hold_file: cannot open %ls (error %lu)\n", paths[i], GetLastError());
            return 1;
        }
    }
    say(log, L"held");
    if (!after_meeting) {
        Sleep(milliseconds);
        for (int i = 0; i < count; i++)
            CloseHandle(held[i]);
        return 0;
    }
    for (int i = 0; i < count; i++) {
        if (!met(paths[i])) {
            fwprintf(stderr, L"hold_file: the installer did not meet %ls\n", paths[i]);
            return 3;
        }
        wchar_t line[PATH_UNITS + 8];
        _snwprintf(line, PATH_UNITS + 8, L"met %ls", paths[i]);
        line[PATH_UNITS + 7] = L'\0';
        say(log, line);
        Sleep(milliseconds);
        CloseHandle(held[i]);
    }
    return 0;
}
