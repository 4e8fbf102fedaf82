// The file calls under the root layer: each acts on a held folder handle and
// one name in it, or on a held file, and never follows a link. One table, so
// that a test can make any of them fail, or change the disk between two of them.
#ifndef ZW_FILES_FILE_OPS_H
#define ZW_FILES_FILE_OPS_H

#include <stddef.h>
#include <stdint.h>

// A folder or file held open: a descriptor on POSIX, a HANDLE on Windows.
typedef intptr_t fs_handle;
#define NO_HANDLE ((fs_handle)-1)

enum node_kind { NODE_NONE, NODE_LINK, NODE_FOLDER, NODE_FILE, NODE_OTHER };

// What stands at a name (the link itself when it is one) or behind a handle.
struct node_info {
    node_kind kind;
    unsigned long links;  // names of the same file
    unsigned mode;        // permission bits; 0 where the system has none
    long owner, group;    // -1 where the system has none
    uint64_t size;
    int64_t modified;     // seconds since 1970
    uint64_t device, id;  // which file it is
};

enum open_as {
    OPEN_FOLDER,  // an existing folder, to act in
    OPEN_READ,    // an existing regular file, for reading; never blocks on a FIFO or device
    OPEN_NEW,     // a new file, made exclusively with the given mode, for writing
    OPEN_UPDATE,  // an existing regular file of one name, for writing in place
};

// Failures set errno (the Windows calls map their codes onto it): ELOOP for
// a link where none may be, ENOENT, EEXIST, EACCES, EPERM, EROFS, ENOSYS for
// a call the system does not have, EXDEV for a name that leads out, EBUSY for
// a file that another program holds (on Windows a sharing or lock violation,
// or a rename over a file that another program has open).
struct file_ops {
    // The root folder itself, its own path resolved as the system resolves it.
    fs_handle (*open_root)(const char *path);
    // The root's real path with "/" separators and no final one; false when
    // the system cannot tell.
    bool (*real_path)(fs_handle folder, char *out, size_t size);
    // A relative path below root in one call where the system can refuse
    // every step out of it (Linux's openat2 with RESOLVE_BENEATH); ENOSYS
    // elsewhere, EXDEV for a step out or an absolute link.
    fs_handle (*open_beneath)(fs_handle root, const char *path, open_as how);
    fs_handle (*open_at)(fs_handle folder, const char *name, open_as how, unsigned mode);
    // kind NODE_NONE when there is nothing of that name; -1 on other failures.
    int (*stat_at)(fs_handle folder, const char *name, struct node_info *out);
    int (*stat_handle)(fs_handle handle, struct node_info *out);
    // A link's target with "/" separators, absolute as "/..." or "C:/...";
    // its length, or -1.
    long (*read_link_at)(fs_handle folder, const char *name, char *out, size_t size);
    int (*make_folder_at)(fs_handle folder, const char *name);
    // Renames within one folder; what stands at to is replaced, or (replace
    // false) the rename fails with EEXIST.
    int (*rename_at)(fs_handle folder, const char *from, const char *to, bool replace);
    // Swaps two names of one folder in one step; ENOSYS or EINVAL where the
    // system or the file system cannot.
    int (*exchange_at)(fs_handle folder, const char *a, const char *b);
    // Gives the file from (never a link it may be followed through) the new
    // name to as well, in the same folder: a hard link. Fails where the file
    // system has none (FAT, most shares), and with EEXIST where to is taken.
    int (*link_at)(fs_handle folder, const char *from, const char *to);
    // Removes a file or a link (the link itself); a folder stays (EISDIR).
    int (*remove_at)(fs_handle folder, const char *name);
    // Removes an empty folder (never a link).
    int (*remove_folder_at)(fs_handle folder, const char *name);
    // Whether the calling user may write the existing file name.
    bool (*may_write_at)(fs_handle folder, const char *name);
    // Calls each with every name in the folder but "." and ".."; 0, or -1
    // when the folder could not be read to its end.
    int (*list_at)(fs_handle folder, void (*each)(const char *name, void *data), void *data);
    // The bytes read (fewer only at the end) or written (fewer only on a failure), or -1.
    long (*read)(fs_handle file, void *bytes, size_t size);
    long (*write)(fs_handle file, const void *bytes, size_t size);
    // The same at offset, whatever the file's position.
    long (*write_at)(fs_handle file, uint64_t offset, const void *bytes, size_t size);
    int (*set_size)(fs_handle file, uint64_t size);
    int (*sync)(fs_handle file);
    int (*set_mode)(fs_handle file, unsigned mode);
    int (*set_owner)(fs_handle file, long owner, long group);
    int (*close)(fs_handle handle);
    // Everything written to the file system of folder onto the disk.
    int (*sync_all)(fs_handle folder);
    // Takes the installer's lock of the folder without waiting, held until
    // *lock (NO_HANDLE where the folder's own handle holds it) or the folder
    // closes, and let go by the system when the process dies; EBUSY while
    // another holds it.
    int (*lock_folder)(fs_handle folder, fs_handle *lock);
};

// The calls in use; starts as the real ones.
extern struct file_ops file_ops;
// The real calls, for a test to restore.
extern const struct file_ops real_file_ops;

// True when new files may be given to another user (root on POSIX).
bool may_give_files_away(void);
// The permission bits that new files lose (the process's umask); 0 on Windows.
unsigned creation_mask(void);

#endif
