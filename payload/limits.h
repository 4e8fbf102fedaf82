// Limits that every layer's fixed buffers share.
#ifndef ZW_PAYLOAD_LIMITS_H
#define ZW_PAYLOAD_LIMITS_H

// The longest path the installer builds (a 260-byte buffer with its terminator).
enum { MAX_PATH_CHARS = 259 };

#endif
