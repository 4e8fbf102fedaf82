// A new version of a zip archive held whole in memory, with one member
// replaced or added: the members that stay are copied as they are, and only
// the new one is compressed. It takes the plain archives that the zip library
// itself writes (one disk, no zip64); any other is the library's to change.
#ifndef ZW_INSTALL_ZIP_COMMIT_H
#define ZW_INSTALL_ZIP_COMMIT_H

#include <stddef.h>

// An archive held whole in memory, in a buffer that grows as needed.
struct zip_buffer {
    unsigned char *bytes;
    size_t size;      // of the archive
    size_t capacity;  // of the buffer
};

enum zip_commit_status {
    ZIP_COMMIT_DONE = 0,
    ZIP_COMMIT_NOT_OURS = -1,  // in is no archive that this writer takes
    ZIP_COMMIT_NO_MEMORY = -2,
    ZIP_COMMIT_FAILED = -3,    // the member could not be compressed
};

// Makes the archive in the buffer, in place, the one with member holding
// bytes, stamped with the local time now (seconds since 1970). *replaced
// tells whether the archive held a member of that exact name. On failure the
// buffer holds the archive as it was.
int commit_member(struct zip_buffer *archive, const char *member, const unsigned char *bytes, size_t size,
                  long long now, bool *replaced);

#endif
