// The path operations of the folder page, without the toolkit.
#include <string.h>

#include "arduino/folder_paths.h"
#include "files/user_folders.h"
#include "base/unicode.h"

#if defined(_WIN32)
static const char top_folder[] = "C:/";
#else
static const char top_folder[] = "/";
#endif

static bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

const char *default_arduino_folder(void)
{
    // The result lives in this one static buffer, so a later call rewrites the text that an
    // earlier one returned.
    static char folder[MAX_PATH_BYTES + 1];
    char raw[MAX_PATH_BYTES + 1];
    // An empty answer has to count as none here, because the code below reads folder[length - 1].
    if (!get_documents_folder(raw, sizeof raw) || raw[0] == '\0') {
        memcpy(folder, top_folder, sizeof top_folder);
        return folder;
    }
    size_t length = strlen(raw);
    for (size_t i = 0; i < length; i++)
        folder[i] = raw[i] == '\\' ? '/' : raw[i];
    if (folder[length - 1] != '/') {
        // A folder text without its trailing "/" would name something else.
        if (length + 1 >= sizeof folder) {
            memcpy(folder, top_folder, sizeof top_folder);
            return folder;
        }
        folder[length++] = '/';
    }
    folder[length] = '\0';
    // The buffer limits bytes, while this limit counts characters, so a text that fitted above can
    // still be refused here.
    if (path_chars(folder) > MAX_PATH_CHARS)
        memcpy(folder, top_folder, sizeof top_folder);
    return folder;
}

void parent_folder(char *path)
{
    if (!path || path[0] == '\0')
        return;
    size_t length = strlen(path);
    // One trailing separator goes first, or the loop below would stop at once: "C:/a/b/" becomes
    // "C:/a/b", then "C:/a/".
    if (is_separator(path[length - 1]))
        path[--length] = '\0';
    if (length > 0 && is_separator(path[length - 1]))
        return;
    // Cuts back to just after the previous separator, which stays; with none left, as in "C:", the
    // text ends up empty.
    while (length > 0 && !is_separator(path[length - 1]))
        path[--length] = '\0';
}

void append_path(char *path, size_t capacity, const char *tail)
{
    if (!path || !tail || capacity == 0)
        return;
    size_t length = strnlen(path, capacity);
    if (length + 1 >= capacity)
        return;
    size_t used = path_chars(path);
    // Both counts are unsigned, so a path already over the limit must give 0 here and not a huge
    // room.
    size_t room = used < MAX_PATH_CHARS ? MAX_PATH_CHARS - used : 0;
    size_t take = path_prefix(tail, strlen(tail), capacity - 1 - length, room);
    memcpy(path + length, tail, take);
    path[length + take] = '\0';
}
