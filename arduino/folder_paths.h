// The folder page's paths without the toolkit: the default folder, a
// folder's parent and a name appended within the path limits.
#ifndef ZW_ARDUINO_FOLDER_PATHS_H
#define ZW_ARDUINO_FOLDER_PATHS_H

#include <stddef.h>

#include "base/limits.h"

// The user's documents folder with "/" separators and a trailing "/", or the
// top of the file system when there is none.
const char *default_arduino_folder(void);
// Shortens path to its parent in place ("C:/a/b/" to "C:/a/", "C:/" to "").
void parent_folder(char *path);
// Appends tail, keeping the whole within capacity - 1 bytes and within
// MAX_PATH_CHARS characters; a cut on Windows falls between whole characters.
void append_path(char *path, size_t capacity, const char *tail);

#endif
