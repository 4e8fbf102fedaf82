// The class archive tests of the release rules, kept apart from the rest of
// recognition because they need the zip library.
#ifndef ZW_ARDUINO_ZIP_RULES_H
#define ZW_ARDUINO_ZIP_RULES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// The size of the one buffer a rules file is applied with: the joined path,
// then the member name, then the pieces of the member.
enum { RULES_BUFFER_SIZE = 772 };

// An archive opened with the consistency check, read from its stream as
// it is needed (the zip library's own type).
struct zip;

// Opens the archive that stream reads with the consistency check, read-only;
// the archive owns the stream from here on (on failure it is closed). NULL
// when it is no zip archive.
struct zip *open_checked_archive(FILE *stream);
void close_checked_archive(struct zip *archive);
// True when member (member_length characters) of the archive has size n2 or
// n4 and checksum n1 or n3. buffer is RULES_BUFFER_SIZE bytes and is used
// for the name and the pieces of the member.
bool zip_member_matches(struct zip *archive, char *buffer, const char *member, size_t member_length, uint64_t n1,
                        uint64_t n2, uint64_t n3, uint64_t n4);
// True when the size bytes of a whole file open as a zip archive with the
// consistency check.
bool zip_archive_opens(const unsigned char *bytes, size_t size);

#endif
