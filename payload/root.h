// Every file access below a root folder (the Arduino folder, the driver's
// temporary folder): a name is resolved one component at a time from held
// folder handles, a link is followed only while it stays inside the root, and
// the final act is made on the held folder that the name lies in. A file is
// always written whole: a new file beside it, renamed into its place.
#ifndef ZW_PAYLOAD_ROOT_H
#define ZW_PAYLOAD_ROOT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// What a call found, or why it refused; callers word their own messages.
enum root_status {
    ROOT_OK = 0,
    ROOT_FAILED = -1,       // the system refused the act
    ROOT_OUTSIDE = -2,      // a link on the way, or a "..", leads out of the root
    ROOT_NOT_REGULAR = -3,  // a FIFO, a device or the like stands there
    ROOT_MISSING = -4,      // nothing of that name, or a folder on the way is missing
    ROOT_IS_FOLDER = -5,    // a folder stands where a file is wanted
    ROOT_NO_ROOT = -6,      // the root is no folder
    ROOT_NOT_MADE = -7,     // a folder that was reported made is not there
    ROOT_NO_MEMORY = -8,    // no memory for the file's bytes
    ROOT_SHORT_READ = -9,   // the file opened but did not read whole
};

// Roots are given as text: a folder path ending in a separator, or "" for the
// working folder. Names below them use "/" and never climb out with "..".

// Opens root once for every call that names the same text until the
// matching release_root (holds nest): a run's recognition, checks and writes
// then share one handle. 0, or -1 when root is no folder.
int hold_root(const char *root);
// Ends one hold; the last flushes what was written below the root to the
// disk and closes it.
void release_root(const char *root);
// True while root is held.
bool root_held(const char *root);

enum root_kind { KIND_NONE, KIND_FOLDER, KIND_FILE, KIND_OTHER };
// What stands at name, links that stay inside followed: a root_kind, or
// ROOT_OUTSIDE, ROOT_NO_ROOT or ROOT_FAILED.
int root_kind_of(const char *root, const char *name);

// Makes the missing folders of name (which ends in "/") from the outside in;
// the root itself must exist. On failure *failed_at is the length of name up
// to and including the "/" of the level that failed.
int root_make_folders(const char *root, const char *name, size_t *failed_at);

enum write_flags {
    // Flushed onto the disk before it takes the old file's place.
    WRITE_DURABLE = 1,
    // Where the folder takes no new file but the file may be written, in place.
    WRITE_IN_PLACE_WHEN_REFUSED = 2,
    // Written again and again while the root is held (the class archive,
    // once per member): from the second write on, the version it replaces
    // stays in a spare file of this run's own beside it, which the next write
    // rewrites in place and swaps into the file's place in one step, where
    // the system can. Nothing that was there before the hold is ever written
    // into; the spare goes when the hold ends.
    WRITE_REPEATED = 4,
};
// The step of a write that failed.
enum write_step { STEP_OPEN, STEP_WRITE, STEP_FLUSH, STEP_FINISH, STEP_CLOSE, STEP_REPLACE };

// Makes bytes the whole content of the file name: a new file in name's
// folder takes the old one's mode and (as root) owner, and then its place, so
// that after any fault the file is old or new. A link that leads out, or to
// nothing, is replaced, never written through; a file that may not be written
// is refused. ROOT_OK, or a status with *failed telling the step.
int root_write_file(const char *root, const char *name, const void *bytes, size_t size, int flags,
                    enum write_step *failed);

// A file read whole into memory of its own.
struct file_bytes {
    unsigned char *bytes;  // one byte more than size, so that an empty file has a buffer
    size_t size;
    int64_t modified;  // seconds since 1970
};
// Reads the regular file name (links that stay inside followed); ROOT_OK,
// ROOT_MISSING, ROOT_OUTSIDE, ROOT_IS_FOLDER, ROOT_NOT_REGULAR, ROOT_FAILED
// (it does not open), ROOT_NO_MEMORY (out->size is what was needed) or
// ROOT_SHORT_READ.
int root_read_file(const char *root, const char *name, struct file_bytes *out);
void free_file_bytes(struct file_bytes *file);
// Which file stands at name, links that stay inside followed: ROOT_OK and
// *out, or a failure. Two equal identities are the same file, unchanged
// unless someone wrote into it within the same second.
struct file_identity {
    uint64_t device, id, size;
    int64_t modified;
};
int root_file_identity(const char *root, const char *name, struct file_identity *out);
// True when name is a regular file that opens for reading.
bool root_file_opens(const char *root, const char *name);
// The regular file name (links that stay inside followed) opened for
// reading as a C stream, in binary mode; NULL and *status otherwise.
FILE *root_open_stream(const char *root, const char *name, int *status);

// Deletes the file or link name (a link goes itself, what it points to
// stays): ROOT_OK, ROOT_MISSING when there is none (or a folder), or a failure.
int root_remove_file(const char *root, const char *name);
// Calls each with every name in the folder name (ending in "/", or "").
int root_list_folder(const char *root, const char *name, void (*each)(const char *entry, void *data),
                     void *data);

// A new file beside a file is the file's name and this many characters more;
// what a killed run leaves under such a name, the next write there removes.
enum { NEW_FILE_EXTRA_CHARS = 9 };

#endif
