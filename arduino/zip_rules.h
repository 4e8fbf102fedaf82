// The class archive tests of the release rules: an archive read from its
// stream as it is needed, checked for consistency, and one member's
// checksum. Our own reading of the zip format (zlib inflates), so that
// recognition reads the least it must and loads no archive library.
#ifndef ZW_ARDUINO_ZIP_RULES_H
#define ZW_ARDUINO_ZIP_RULES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// The size of the one buffer a rules file is applied with: the joined path,
// then the member name, then the pieces of the member.
enum { RULES_BUFFER_SIZE = 772 };

// An archive whose every central record agrees with its local record, and
// whose every member lies before the central directory.
struct checked_archive;

// Opens the archive that stream reads with the consistency check; the
// archive owns the stream from here on (on failure it is closed). NULL when
// it is no zip archive of one disk without zip64, or not consistent.
struct checked_archive *open_checked_archive(FILE *stream);
void close_checked_archive(struct checked_archive *archive);
// True when member (member_length characters) of the archive has size n2 or
// n4 and checksum n1 or n3, and its bytes are whole (their CRC-32 is the
// archive's). buffer is RULES_BUFFER_SIZE bytes and is used for the name and
// the pieces of the member.
bool zip_member_matches(struct checked_archive *archive, char *buffer, const char *member, size_t member_length,
                        uint64_t n1, uint64_t n2, uint64_t n3, uint64_t n4);
// True when the size bytes of a whole file open as an archive with the
// consistency check.
bool zip_archive_opens(const unsigned char *bytes, size_t size);

#endif
