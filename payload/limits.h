// The longest path text the installer builds or takes.
#ifndef ZW_PAYLOAD_LIMITS_H
#define ZW_PAYLOAD_LIMITS_H

// A 260-byte buffer with its terminator, the Windows path limit.
enum { MAX_PATH_CHARS = 259 };

#endif
