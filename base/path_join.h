// Paths that the installer builds, joined from their parts, and the one
// check that such a path is not too long for the system.
#ifndef ZW_BASE_PATH_JOIN_H
#define ZW_BASE_PATH_JOIN_H

#include <stddef.h>

// Joins folder, name and the first more_length bytes of more (all of it by
// default) into out (size bytes): true when the whole fits there and has at
// most MAX_PATH_CHARS characters as the system counts them, so that nothing
// is ever done at a shortened path. Otherwise false, after the message of
// step that the path is too long: "<step> \"<name><more>\": the path is
// longer than 259 characters." (step such as "Unable to write file").
bool join_path(char *out, size_t size, const char *step, const char *folder, const char *name, const char *more = "",
               size_t more_length = (size_t)-1);

#endif
