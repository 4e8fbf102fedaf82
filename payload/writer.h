// The guarded file writer: puts one payload entry on disk below a root folder,
// creating missing folders only below that root.
#ifndef ZW_PAYLOAD_WRITER_H
#define ZW_PAYLOAD_WRITER_H

#include "payload/limits.h"

bool dir_exists(const char *path);
// 0 when the folder path exists at the end, -1 and a message otherwise.
int make_dirs_within(const char *path, const char *root);
// 0 when entry index is on disk at root + subdir + relpath, -1 and a message otherwise.
int write_payload_entry(const char *root, const char *subdir, const char *relpath, int index);
// The same as a new file that takes the old one's place only when complete,
// so that any single fault leaves the old file or the new one.
int write_payload_entry_whole(const char *root, const char *subdir, const char *relpath, int index);

#endif
