// The user's folders on Windows: the shell's documents folder and the
// present drive letters.
#include "driver/user_folders.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <shlobj.h>

bool get_documents_folder(char *path, size_t capacity)
{
    char buffer[MAX_PATH];
    if (!SHGetSpecialFolderPathA(NULL, buffer, CSIDL_PERSONAL, FALSE))
        return false;
    int n = snprintf(path, capacity, "%s", buffer);
    return n >= 0 && (size_t)n < capacity;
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
