// Who holds a file, as Windows' Restart Manager (rstrtmgr.dll, from Vista
// on) tells it. It is looked up at run time, from the system's own folder,
// so that the program starts on XP, where it is missing, and no DLL of that
// name beside the program or in the working folder stands in for it.
#include <windows.h>
#include <restartmanager.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "files/in_use.h"
#include "base/unicode.h"

/* ---- Local operations ---- */

enum { PATH_UNITS = 4096, MOST_PROGRAMS = 8 };  // programs named in one sentence

typedef DWORD(WINAPI *start_session_call)(DWORD *, DWORD, WCHAR *);
typedef DWORD(WINAPI *register_call)(DWORD, UINT, LPCWSTR *, UINT, RM_UNIQUE_PROCESS *, UINT, LPCWSTR *);
typedef DWORD(WINAPI *list_call)(DWORD, UINT *, UINT *, RM_PROCESS_INFO *, DWORD *);
typedef DWORD(WINAPI *end_session_call)(DWORD);

struct restart_manager {
    start_session_call start_session;
    register_call register_resources;
    list_call get_list;
    end_session_call end_session;
};

// The Restart Manager's calls, looked up once; false where there is none.
static bool restart_manager(struct restart_manager *out)
{
    static struct restart_manager calls;
    static int known;  // 0 not looked up yet, 1 there, -1 missing
    if (known == 0) {
        known = -1;
        WCHAR path[MAX_PATH + 32];
        UINT length = GetSystemDirectoryW(path, MAX_PATH);
        HMODULE module = NULL;
        if (length > 0 && length < MAX_PATH) {
            wcscpy(path + length, L"\\rstrtmgr.dll");
            module = LoadLibraryW(path);
        }
        if (module) {
            calls.start_session = (start_session_call)(void (*)(void))GetProcAddress(module, "RmStartSession");
            calls.register_resources = (register_call)(void (*)(void))GetProcAddress(module, "RmRegisterResources");
            calls.get_list = (list_call)(void (*)(void))GetProcAddress(module, "RmGetList");
            calls.end_session = (end_session_call)(void (*)(void))GetProcAddress(module, "RmEndSession");
            if (calls.start_session && calls.register_resources && calls.get_list && calls.end_session)
                known = 1;
        }
    }
    *out = calls;
    return known > 0;
}

// The programs of the session's list into *programs (freed by the caller):
// how many, or -1.
static int programs_of(const struct restart_manager *rm, DWORD session, RM_PROCESS_INFO **programs)
{
    *programs = NULL;
    UINT room = 0;
    // The list may grow between two asks: asked again with the room it needs then.
    for (int attempt = 0; attempt < 3; attempt++) {
        UINT needed = 0, count = room;
        DWORD reasons = 0;
        DWORD listed = rm->get_list(session, &needed, &count, *programs, &reasons);
        if (listed == ERROR_SUCCESS)
            return (int)count;
        if (listed != ERROR_MORE_DATA)
            break;
        room = needed + 4;
        free(*programs);
        *programs = (RM_PROCESS_INFO *)calloc(room, sizeof **programs);
        if (!*programs)
            return -1;
    }
    return -1;
}

static int restart_manager_holders(const char *path, char *out, size_t size)
{
    if (size > 0)
        out[0] = '\0';
    struct restart_manager rm;
    WCHAR wide[PATH_UNITS];
    if (!restart_manager(&rm) || utf16_from_utf8(path, strlen(path), wide, PATH_UNITS) < 0)
        return 0;
    for (WCHAR *c = wide; *c; c++) {
        if (*c == L'/')
            *c = L'\\';
    }
    DWORD session;
    WCHAR key[CCH_RM_SESSION_KEY + 1];
    memset(key, 0, sizeof key);
    if (rm.start_session(&session, 0, key) != ERROR_SUCCESS)
        return 0;
    LPCWSTR files[1] = {wide};
    RM_PROCESS_INFO *programs = NULL;
    int count = rm.register_resources(session, 1, files, 0, NULL, 0, NULL) == ERROR_SUCCESS
                    ? programs_of(&rm, session, &programs)
                    : -1;
    rm.end_session(session);
    int told = 0;
    size_t used = 0;
    for (int i = 0; i < count && i < MOST_PROGRAMS; i++) {
        // The program's own name as its version resource gives it, else its file's.
        char name[4 * CCH_RM_MAX_APP_NAME + 1];
        const WCHAR *app = programs[i].strAppName;
        if (utf8_from_utf16((const utf16_unit *)app, wcsnlen(app, CCH_RM_MAX_APP_NAME), name, sizeof name) <= 0)
            snprintf(name, sizeof name, "a program");
        int n = snprintf(out + used, size - used, "%s%s, process %lu", told > 0 ? "; " : "", name,
                         (unsigned long)programs[i].Process.dwProcessId);
        if (n < 0 || (size_t)n >= size - used) {
            out[used] = '\0';  // only whole entries
            break;
        }
        used += (size_t)n;
        told++;
    }
    free(programs);
    return told;
}

/* ---- Public operations ---- */

int (*programs_holding)(const char *path, char *out, size_t size) = restart_manager_holders;
