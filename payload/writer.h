// The guarded file writer: puts one payload entry on disk below a root folder,
// creating missing folders only below that root.
#ifndef ZW_PAYLOAD_WRITER_H
#define ZW_PAYLOAD_WRITER_H

#include "base/limits.h"

struct root;

// Opens the folder path (ending in a separator, or "" for the working
// folder) as the root to write below, for use (a root_use); 0, or -1 and a
// message when it is no folder.
int open_writer_root(const char *path, int use, struct root **out);
// 0 when the folder path (the root's path and a folder below it) exists at
// the end, -1 and a message otherwise.
int make_dirs_within(const char *path, struct root *root);
// 0 when entry index is on disk at subdir + relpath below root, -1 and a
// message otherwise. The file is written whole: after any fault it is old or
// new; where its folder takes no new file but the file may be written, it is
// written in place.
int write_payload_entry(struct root *root, const char *subdir, const char *relpath, int index);
// The same, and flushed onto the disk before it takes the old file's place.
int write_payload_entry_durable(struct root *root, const char *subdir, const char *relpath, int index);

#endif
