/* Holds an Arduino folder's lock as a run of the installer holds it: the
 * folder's zorvikware.lock opened without sharing and deleted as it closes.
 * Makes the file HELD once it holds the lock, and lets go once RELEASE is
 * there (or after a minute).
 *   lock_holder.exe LOCK-FILE HELD RELEASE
 * Exits with 0, or 90 and more when it cannot. */
#include <windows.h>
#include <shellapi.h>

int main(void)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 4)
        return 90;
    HANDLE lock = CreateFileW(argv[1], GENERIC_READ | DELETE, 0, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (lock == INVALID_HANDLE_VALUE)
        return 91;
    HANDLE held = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (held == INVALID_HANDLE_VALUE)
        return 92;
    CloseHandle(held);
    for (int waited = 0; waited < 600 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; waited++)
        Sleep(100);
    CloseHandle(lock);
    return 0;
}
