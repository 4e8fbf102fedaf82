// The guarded file writer: puts one payload entry on disk below a root folder,
// creating missing folders only below that root.
#ifndef ZW_PAYLOAD_WRITER_H
#define ZW_PAYLOAD_WRITER_H

#include "payload/limits.h"

// 0 when the folder path exists at the end, -1 and a message otherwise.
int make_dirs_within(const char *path, const char *root);
// 0 when entry index is on disk at root + subdir + relpath, -1 and a message
// otherwise. The file is written whole: after any fault it is old or new.
int write_payload_entry(const char *root, const char *subdir, const char *relpath, int index);
// The same, and flushed onto the disk before it takes the old file's place.
int write_payload_entry_durable(const char *root, const char *subdir, const char *relpath, int index);

#endif
