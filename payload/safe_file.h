// The one way the installer writes, makes folders, replaces and deletes below
// a root folder: nothing reaches outside the root through a link, a junction
// or a second hard link, and nothing but regular files is ever opened.
#ifndef ZW_PAYLOAD_SAFE_FILE_H
#define ZW_PAYLOAD_SAFE_FILE_H

#include <stdio.h>

#include "payload/limits.h"

// How a file is written: in place where that is safe, or always whole (old
// or new after any single fault), or whole unless its folder takes no new file.
enum safe_write_mode { WRITE_IN_PLACE, WRITE_WHOLE, WRITE_WHOLE_OR_IN_PLACE };

// A file written whole is first a new file beside it, named as the file and
// this many characters more, so its path must fit with them.
enum { REPLACEMENT_EXTRA_CHARS = 9 };

// Why safe_begin refused; the caller words the message.
enum safe_refusal { SAFE_FAILED = -1, SAFE_OUTSIDE = -2, SAFE_NOT_REGULAR = -3 };

// A file being written: file is the stream to write to; a replacement is
// written to temp and put in place of path by safe_finish.
struct safe_file {
    FILE *file;
    bool replacing;
    bool keep_attributes;
    unsigned mode;
    long owner, group;
    char path[MAX_PATH_CHARS + 1];
    char temp[MAX_PATH_CHARS + 1];
};

// True when path (a file or folder that exists) really lies inside root,
// with every link on the way followed.
bool lies_within(const char *root, const char *path);
// Where path (below root) really is, with links followed while they stay
// inside root: 0, SAFE_OUTSIDE, or SAFE_FAILED when its folder is missing.
int real_path_within(const char *root, const char *path, char (&out)[MAX_PATH_CHARS + 1]);
// Opens path below root for writing; 0, or a safe_refusal.
int safe_begin(struct safe_file *f, const char *root, const char *path, enum safe_write_mode mode);
// Flushes and, for a whole write, puts the bytes onto the disk; 0 or -1.
int safe_flush(struct safe_file *f);
// Closes, then puts a replacement in place: 0, -1 when closing failed, -2
// when the replacement could not take the file's place (the old file stays).
int safe_finish(struct safe_file *f);
// Closes and drops a replacement that is not wanted.
void safe_abandon(struct safe_file *f);

// Makes one folder level whose parent lies inside root; the new folder gets
// the parent's owner when running as root. 0 or -1.
int safe_make_dir(const char *root, const char *path);
// Deletes the regular file (or link) path below root; 1 when there was none,
// 0 when deleted, -1 when it could not be.
int safe_remove(const char *root, const char *path);
// Removes what killed runs left beside path (below root): our new files of
// its name that never took its place.
void remove_leftovers(const char *root, const char *path);
// Opens a regular file for reading without ever blocking; NULL otherwise.
FILE *open_regular(const char *path);

#endif
