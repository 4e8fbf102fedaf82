// The editor's class archive: putting one replacement class into lib/pde.jar.
#ifndef ZW_INSTALL_CLASS_ARCHIVE_H
#define ZW_INSTALL_CLASS_ARCHIVE_H

#include <stddef.h>

struct arduino_release;
struct root;

// Replaces member (or adds it) with the bytes of payload entry index in the
// archive below the opened Arduino folder (where the release's location map
// puts it) and commits the archive; 0, or -1 and a message. The commits
// below one opened folder share what they keep until it closes.
int patch_class_archive(struct root *root, const struct arduino_release *release, int index, const char *member);

// The archive as it is on disk, opened with the consistency check to look at
// its members; NULL when it does not open as an archive.
struct zip;
struct zip *open_class_archive(struct root *root, const struct arduino_release *release);
void close_class_archive(struct zip *archive);
enum member_state { MEMBER_SAME, MEMBER_DIFFERENT, MEMBER_MISSING };
// Whether member of the archive holds exactly the size bytes.
member_state compare_member(struct zip *archive, const char *member, const unsigned char *bytes, size_t size);

#endif
