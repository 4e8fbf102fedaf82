// Every file access below a root folder (the Arduino folder, the driver's
// temporary folder): the folder is opened once, as a value that every call
// below it takes; a name below it is walked one component at a time from
// held folder handles, a link is followed only while it stays inside the
// root, and the final act is made on the held folder that the name lies in.
// A file is always written whole: a new file beside it, renamed into its place.
#ifndef ZW_FILES_ROOT_H
#define ZW_FILES_ROOT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "base/limits.h"

// What a call found, or why it refused; callers word their own messages.
enum root_status {
    ROOT_OK = 0,
    ROOT_FAILED = -1,       // the system refused the act (errno tells why)
    ROOT_OUTSIDE = -2,      // a link on the way, or a "..", leads out of the root
    ROOT_NOT_REGULAR = -3,  // a FIFO, a device or the like stands there
    ROOT_MISSING = -4,      // nothing of that name, or a folder on the way is missing
    ROOT_IS_FOLDER = -5,    // a folder stands where a file is wanted
    ROOT_NO_ROOT = -6,      // the root is no folder
    ROOT_NOT_MADE = -7,     // a folder that was reported made is not there
    ROOT_NO_MEMORY = -8,    // no memory for the file's bytes
    ROOT_SHORT_READ = -9,   // the file opened but did not read whole
    ROOT_CHANGED = -10,     // the name no longer holds the file that was read there
    // As root: a file of more than one name whose owner is not its folder's,
    // which is never read into a file of ours nor replaced by one.
    ROOT_NOT_OURS = -11,
    ROOT_BUSY = -12,  // another run holds the folder's lock
};

// An opened root folder.
struct root;

enum root_use {
    ROOT_TO_LOOK,   // nothing below it changes: every call that would change the disk is refused
    ROOT_TO_WRITE,  // written below: what was written is flushed onto the disk as it closes
    // Written below with files that need not outlive a power cut (the
    // driver's copies in the temporary folder): nothing more is flushed.
    ROOT_TO_WRITE_SCRATCH,
};

// Opens the folder path (ending in a separator, or "" for the working
// folder) as a root; names below it use "/" and never climb out with "..".
// The root is that folder until it closes, wherever it is moved. ROOT_OK and
// *out, or ROOT_NO_ROOT (errno tells why) or ROOT_NO_MEMORY.
int root_open(const char *path, enum root_use use, struct root **out);
// Runs what was to end with the root, flushes what was written below it
// onto the disk and closes it. NULL is no root and does nothing.
void root_close(struct root *root);
// The path the root was opened by, as it was given (for messages).
const char *root_path(const struct root *root);
// Takes the installer's lock of a root opened to write, without waiting: it
// is held until the root closes, and the system lets it go when the process
// dies. ROOT_OK, ROOT_BUSY while another run holds it, or ROOT_FAILED (errno)
// where the system has no lock for the folder.
int root_lock(struct root *root);
// Everything written below the root so far onto the disk, now.
int root_sync(struct root *root);

// Which folder a root is: its device and id (on Windows the volume's serial
// number and the file id).
struct root_identity {
    uint64_t device, id;
};
struct root_identity root_identity_of(const struct root *root);
// True when path names, now, the very folder that root holds.
bool root_is_at(const struct root *root, const char *path);
// Calls done(root, data) as root closes, before its final flush (once, in
// the order they were given); 0, or -1 when no more fit.
int root_at_close(struct root *root, void (*done)(struct root *root, void *data), void *data);

enum root_kind { KIND_NONE, KIND_FOLDER, KIND_FILE, KIND_OTHER };

// What stands at a name, as the system tells it of the file itself (of the
// descriptor that was read, where one was).
struct file_state {
    int kind;             // a root_kind
    uint64_t device, id;  // which file it is
    uint64_t size;
    int64_t modified;     // seconds since 1970
    unsigned mode;        // permission bits; 0 where the system has none
    long owner, group;    // -1 where the system has none
    unsigned long links;  // names of the same file
};
// True when both are states of one file (its content may differ).
bool same_file(const struct file_state *a, const struct file_state *b);

enum look_flags {
    // A link that leads out of the root, or a "..", is followed too, as the
    // system would: only to look (recognition reads a folder this way).
    LOOK_OUTSIDE = 1,
};

// What stands at name, links followed: ROOT_OK and *out (KIND_NONE when
// nothing is there, or a folder on the way is missing), or ROOT_OUTSIDE,
// ROOT_FAILED.
int root_stat(struct root *root, const char *name, unsigned look, struct file_state *out);
// True when name is a regular file that opens for reading.
bool root_file_opens(struct root *root, const char *name, unsigned look);
// The regular file name opened for reading as a C stream, in binary mode,
// and *state from its descriptor (when state is not NULL); NULL and *status
// otherwise (ROOT_MISSING, ROOT_IS_FOLDER, ROOT_NOT_REGULAR, ROOT_OUTSIDE,
// ROOT_FAILED).
FILE *root_open_stream(struct root *root, const char *name, unsigned look, struct file_state *state, int *status);

// A file read whole into memory of its own, and the state of the descriptor
// that was read.
struct file_bytes {
    unsigned char *bytes;  // one byte more than size, so that an empty file has a buffer
    size_t size;
    struct file_state state;
};
// Reads the regular file name (links that stay inside followed); ROOT_OK,
// ROOT_MISSING, ROOT_OUTSIDE, ROOT_IS_FOLDER, ROOT_NOT_REGULAR, ROOT_NOT_OURS,
// ROOT_FAILED (it does not open, or the system cannot tell of it),
// ROOT_NO_MEMORY (out->size is what was needed) or ROOT_SHORT_READ.
int root_read_file(struct root *root, const char *name, struct file_bytes *out);
// The same into a buffer with room bytes more, for a caller that makes its
// next version in the same memory.
int root_read_file_with_room(struct root *root, const char *name, size_t room, struct file_bytes *out);
void free_file_bytes(struct file_bytes *file);

// Makes the missing folders of name (which ends in "/") from the outside in;
// the root itself must exist. On failure *failed_at is the length of name up
// to and including the "/" of the level that failed.
int root_make_folders(struct root *root, const char *name, size_t *failed_at);
// Walks the folders of name (which ends in "/") and makes none: ROOT_OK when
// all are there, ROOT_MISSING from the first that is not, or a failure with
// *failed_at as for root_make_folders.
int root_find_folders(struct root *root, const char *name, size_t *failed_at);

enum write_flags {
    // Flushed onto the disk before it takes the old file's place.
    WRITE_DURABLE = 1,
    // Where the folder takes no new file but the file may be written, in
    // place (a kill can then leave it part-written).
    WRITE_IN_PLACE_WHEN_REFUSED = 2,
    // The old file stays beside the new one, under a temporary name
    // (write_outcome.kept_old): the two swap names in one step, or where the
    // system swaps no names, the old file gets a second name (a hard link)
    // just before the new one takes its place. Where it has neither, the old
    // file is replaced as usual.
    WRITE_KEEP_OLD = 4,
    // write_outcome.made tells the new file's state (a call more where
    // nothing else asks the system for it).
    WRITE_STATE = 8,
};
// The step of a write that failed.
enum write_step { STEP_OPEN, STEP_WRITE, STEP_FLUSH, STEP_FINISH, STEP_CLOSE, STEP_REPLACE };

// A new file beside a file is the file's name and this many characters more.
enum { NEW_FILE_EXTRA_CHARS = 10 };

struct write_outcome {
    enum write_step failed;   // where a write that failed stopped
    struct file_state made;   // after a write with WRITE_STATE: the file now at the name
    // WRITE_KEEP_OLD: the name below the root that the old file has now; ""
    // when it went.
    char kept_old[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1];
};

// Makes bytes the whole content of the file name: a new file in name's
// folder takes the old file's mode (never its set-uid, set-gid or sticky
// bits) and, as root, its owner and group (from a file of one name; else,
// and where there was none, the folder's), and then its place, so that after
// any fault the file is old or new. old is the file at name as the caller
// read it (root_read_file): its attributes are taken and only it is replaced
// (or nothing, when the name went meanwhile); NULL takes what stands at name
// as the write finds it. Either way the name must still hold that file at
// the replace (ROOT_CHANGED). A link that leads out, or to nothing, is
// replaced, never written through; a file that may not be written is
// refused. ROOT_OK, or a status with out->failed telling the step.
int root_write_file(struct root *root, const char *name, const void *bytes, size_t size, int flags,
                    const struct file_state *old, struct write_outcome *out);
// The same with what stands at name replaced, the new file taking the mode
// (never set-uid, set-gid or sticky) and, as root, the owner and group of
// like (where like had one name; else the folder's): a copy of another file
// that its owner alone may read stays his alone.
int root_write_file_like(struct root *root, const char *name, const void *bytes, size_t size, int flags,
                         const struct file_state *like, struct write_outcome *out);
// Makes bytes the content of the file name, which must still be the file
// was (else ROOT_CHANGED and nothing is written), a file of one name: the
// file's first from bytes, which the caller knows to be bytes' first from
// bytes already, stay as they are (the file must then still have was's size
// and modified time); the rest are written over it, and it is cut to size
// and flushed as flags say. ROOT_OK, or a status with *failed telling the step.
int root_rewrite_file(struct root *root, const char *name, const struct file_state *was, const void *bytes,
                      size_t from, size_t size, int flags, enum write_step *failed);
// Puts the file spare in the place of the file name (both in one folder),
// while name still holds the file was, and keeps the file it held there
// beside it, flushed onto the disk as flags say. The two swap names in one
// step; where the system swaps no names, the file at name gets a new
// temporary name too (a hard link) just before spare takes its place. *kept
// is the name below the root that the old file has now: spare's own, the
// new one, or "" where the system has neither and the old file went.
// ROOT_OK, ROOT_CHANGED (nothing moved), or a failure.
int root_swap_in(struct root *root, const char *spare, const char *name, const struct file_state *was, int flags,
                 char (&kept)[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1]);

// Deletes the file or link name (a link goes itself, what it points to
// stays), only while it is still was when was is given: ROOT_OK, ROOT_MISSING
// when there is none (or a folder), ROOT_CHANGED, or a failure.
int root_remove_file(struct root *root, const char *name, const struct file_state *was);
// Removes the folder name (with or without its final "/") when it is empty
// and no link: ROOT_OK, ROOT_MISSING when there is none, ROOT_CHANGED for a
// link or a file at the name, or ROOT_FAILED (errno ENOTEMPTY for a folder
// that holds something).
int root_remove_folder(struct root *root, const char *name);
// Removes what killed runs left under the temporary names of name (a file,
// or a folder with or without its final "/"), and nothing else.
int root_remove_leftovers(struct root *root, const char *name);
// The length of the name whose temporary name (a new file or folder of ours
// that never took its place) entry is; 0 when entry is no such name.
size_t root_temporary_base(const char *entry);
// Calls each with every name in the folder name (ending in "/", or "").
int root_list_folder(struct root *root, const char *name, void (*each)(const char *entry, void *data), void *data);

// Files that another program holds (the file calls' errno EBUSY): a change
// (a write in place, a replace, a rename, a remove) is tried again after
// pauses that grow from 10 ms to 250 ms, for 5 s in all, and then fails
// ROOT_FAILED with errno EBUSY; a read fails so at once.
//
// When the last call below a root failed so: the file's full path as the
// system spells it ("" when it cannot tell), for the system to say who holds
// it; NULL when that call met no such file. Every call that walks a name
// starts afresh.
const char *root_in_use(void);
// The pause between two tries, in milliseconds; a test may swap it.
extern void (*in_use_pause)(unsigned milliseconds);

#endif
