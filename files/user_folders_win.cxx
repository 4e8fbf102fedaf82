// The user's folders on Windows: the shell's documents folder and the
// present drive letters.
#include "files/user_folders.h"

#include <wchar.h>
#include <windows.h>
#include <shlobj.h>

#include "base/unicode.h"

bool get_documents_folder(char *path, size_t capacity)
{
    WCHAR buffer[MAX_PATH];
    if (!SHGetSpecialFolderPathW(NULL, buffer, CSIDL_PERSONAL, FALSE))
        return false;
    // In the program's UTF-8, exactly, or not at all.
    return utf8_from_utf16(buffer, wcslen(buffer), path, capacity) >= 0;
}

int for_each_drive(void (*add)(const char *root, void *data), void *data)
{
    DWORD drives = GetLogicalDrives();
    int count = 0;
    for (char letter = 'A'; letter <= 'Z'; letter++, drives >>= 1) {
        if (!(drives & 1))
            continue;
        char root[4] = {letter, ':', '/', '\0'};
        add(root, data);
        count++;
    }
    return count;
}

// Windows asks the system for its drives; there is no table to point elsewhere.
void set_mount_table(const char *path)
{
}
