/* A console window for the unattended install test: starts a command line in
 * a console of its own, as a command prompt would, with no standard handles
 * to inherit, so that the program must join this console to print; then
 * writes the console's rows, up to the cursor, to a file.
 *   console_host.exe "COMMAND LINE" OUTPUT-FILE
 * Exits with the command's exit status, or 90 and more when it cannot. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 90;
    FreeConsole();
    if (!AllocConsole())
        return 91;
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    char line[2048];
    snprintf(line, sizeof line, "%s", argv[1]);
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 92;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);

    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return 93;
    FILE *out = fopen(argv[2], "wb");
    if (!out)
        return 94;
    char row[512];
    DWORD width = info.dwSize.X < (SHORT)sizeof row ? (DWORD)info.dwSize.X : (DWORD)sizeof row - 1;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
        COORD at = {0, y};
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterA(screen, row, width, at, &got))
            got = 0;
        while (got > 0 && row[got - 1] == ' ')
            got--;
        fprintf(out, "%.*s\n", (int)got, row);
    }
    fclose(out);
    return (int)code;
}
