// Limits that every layer's fixed buffers share.
#ifndef ZW_BASE_LIMITS_H
#define ZW_BASE_LIMITS_H

// The longest path the installer builds, in the characters that the system
// counts against its limit (MAX_PATH, 260 with its terminator): UTF-16 units
// on Windows, bytes elsewhere (path_chars counts them).
enum { MAX_PATH_CHARS = 259 };

// The most bytes that one such character takes in the program's UTF-8: a
// UTF-16 unit takes up to 3 (two units of a surrogate pair take 4); a byte 1.
#if defined(_WIN32)
enum { PATH_CHAR_BYTES = 3 };
#else
enum { PATH_CHAR_BYTES = 1 };
#endif

// The bytes of the longest path: a field that holds a path has one more.
enum { MAX_PATH_BYTES = MAX_PATH_CHARS * PATH_CHAR_BYTES };

#endif
