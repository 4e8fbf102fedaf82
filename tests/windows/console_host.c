/* A console window for the unattended install tests: starts a command line
 * in a console of its own, as a command prompt would, with no standard
 * handles to inherit, so that the program must join this console to print;
 * then writes the console's rows, up to the cursor, to a file in UTF-8.
 *   console_host.exe "COMMAND LINE" OUTPUT-FILE
 * Exits with the command's exit status, or 90 and more when it cannot. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <shellapi.h>

int main(void)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3)
        return 90;
    FreeConsole();
    if (!AllocConsole())
        return 91;
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    WCHAR line[2048];
    _snwprintf(line, sizeof line / sizeof line[0], L"%ls", argv[1]);
    line[sizeof line / sizeof line[0] - 1] = L'\0';
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 92;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);

    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return 93;
    FILE *out = _wfopen(argv[2], L"wb");
    if (!out)
        return 94;
    WCHAR row[512];
    char text[4 * 512];
    DWORD width = info.dwSize.X < 512 ? (DWORD)info.dwSize.X : 511;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
        COORD at = {0, y};
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterW(screen, row, width, at, &got))
            got = 0;
        while (got > 0 && row[got - 1] == L' ')
            got--;
        int n = got ? WideCharToMultiByte(CP_UTF8, 0, row, (int)got, text, sizeof text, NULL, NULL) : 0;
        fprintf(out, "%.*s\n", n, text);
    }
    fclose(out);
    return (int)code;
}
