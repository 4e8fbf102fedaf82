/*
 * Carries out the file table's calls with POSIX system calls that start from held descriptors, so
 * a path is resolved from the working folder only when a root is opened or its real path is
 * checked. Opens pass through flags_of for their flags and then, by name or beneath the root,
 * through checked, which closes whatever is not the kind asked for. Both stat calls end in
 * fill_info, and both writes in write_all. Failures are reported through errno, so cleanup that
 * could overwrite it comes after the code is saved. Callers reach the static functions through the
 * table at the end.
 */
#include "files/file_ops.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>
#endif

/* ---- Local operations ---- */

static int flags_of(open_as how)
{
    // O_NONBLOCK keeps an open from hanging on a FIFO with nobody at its other end. O_EXCL makes
    // creation fail on a taken name, even one held by a dangling link.
    switch (how) {
    case OPEN_FOLDER: return O_RDONLY | O_DIRECTORY;
    case OPEN_READ: return O_RDONLY | O_NONBLOCK;
    case OPEN_NEW: return O_WRONLY | O_CREAT | O_EXCL;
    case OPEN_UPDATE: return O_WRONLY | O_NONBLOCK;
    }
    return O_RDONLY;
}

// A file opened for reading or updating must be a regular file (a FIFO or a
// device opened without blocking is refused here), and one to update must
// have no other name; reads block again as usual.
static int checked(int fd, open_as how)
{
    // A failed open passes through with its errno untouched. Folders and new files need no look:
    // O_DIRECTORY and O_EXCL have already settled what they are.
    if (fd < 0 || how == OPEN_FOLDER || how == OPEN_NEW)
        return fd;
    struct stat st;
    // Stays the answer for a FIFO or a device, and for an update of a file with two or more names,
    // where writing in place would change the contents under the other names too.
    int error = EINVAL;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (S_ISREG(st.st_mode) && (how == OPEN_READ || st.st_nlink <= 1)) {
        int flags = fcntl(fd, F_GETFL);
        if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
            return fd;
        error = errno;  // the system's own failure, not a kind of file
    }
    // errno is set after close, which may change it.
    close(fd);
    errno = error;
    return -1;
}

static void fill_info(const struct stat *st, struct node_info *out)
{
    // A link shows up here only from a stat that does not follow it, so its test matters for
    // real_stat_at.
    out->kind = S_ISLNK(st->st_mode)   ? NODE_LINK
                : S_ISDIR(st->st_mode) ? NODE_FOLDER
                : S_ISREG(st->st_mode) ? NODE_FILE
                                       : NODE_OTHER;
    out->links = (unsigned long)st->st_nlink;
    out->mode = (unsigned)(st->st_mode & 07777);
    out->owner = (long)st->st_uid;
    out->group = (long)st->st_gid;
    out->size = st->st_size > 0 ? (uint64_t)st->st_size : 0;
    out->modified = (int64_t)st->st_mtime;
    out->device = (uint64_t)st->st_dev;
    out->id = (uint64_t)st->st_ino;
}

/* ---- The real calls ---- */

static fs_handle real_open_root(const char *path)
{
    // An empty path means the working folder. Without O_NOFOLLOW the root's own path may be or
    // contain a link.
    return open(path[0] ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// True when path names the folder held by fd, not one since moved there.
static bool names_folder(const char *path, int fd)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

static bool real_real_path(fs_handle folder, char *out, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", (int)folder);
    ssize_t n = readlink(link, out, size - 1);
    // readlink adds no terminator and cuts silently, so a result that fills the room counts as
    // cut: with size 8, at most 7 bytes are read and only up to 6 are accepted. A folder deleted
    // meanwhile gets a name that names_folder refuses.
    if (n > 0 && (size_t)n < size - 1 && out[0] == '/') {
        out[n] = '\0';
        if (names_folder(out, (int)folder))
            return true;
    }
    // Without /proc: the system's name of the folder as the working folder.
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0)
        return false;
    bool found = fchdir((int)folder) == 0 && getcwd(out, size) != NULL && out[0] == '/';
    // The working folder belongs to the whole process, so it is put back even when getcwd failed,
    // and a failed return voids the result.
    if (fchdir(here) != 0)
        found = false;
    close(here);
    return found && names_folder(out, (int)folder);
}

static fs_handle real_open_beneath(fs_handle root, const char *path, open_as how)
{
#if defined(__linux__) && defined(SYS_openat2)
    struct open_how request;
    // The kernel refuses a request with stray values in fields it does not expect, such as a mode
    // without creation.
    memset(&request, 0, sizeof request);
    // The last component is followed too, while it stays beneath.
    request.flags = (uint64_t)(flags_of(how) | O_CLOEXEC);
    request.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    if (how == OPEN_NEW || how == OPEN_UPDATE) {
        errno = EINVAL;  // only folders and reads go this way
        return NO_HANDLE;
    }
    // A kernel without the call gives -1 with ENOSYS, which checked hands on unchanged.
    long fd = syscall(SYS_openat2, (int)root, path, &request, sizeof request);
    return checked((int)fd, how);
#else
    errno = ENOSYS;
    return NO_HANDLE;
#endif
}

static fs_handle real_open_at(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    // O_NOFOLLOW guards only the last component, so name must be a single one; with a slash in it,
    // an earlier step could pass through a link. The mode counts only for OPEN_NEW, and the umask
    // is taken off it.
    int fd = openat((int)folder, name, flags_of(how) | O_NOFOLLOW | O_CLOEXEC, (mode_t)mode);
    return checked(fd, how);
}

static int real_stat_at(fs_handle folder, const char *name, struct node_info *out)
{
    memset(out, 0, sizeof *out);
    struct stat st;
    // The link itself is examined, so a dangling link is reported as NODE_LINK and not as
    // NODE_NONE.
    if (fstatat((int)folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return -1;
        out->kind = NODE_NONE;
        return 0;
    }
    fill_info(&st, out);
    return 0;
}

static int real_stat_handle(fs_handle handle, struct node_info *out)
{
    memset(out, 0, sizeof *out);
    struct stat st;
    if (fstat((int)handle, &st) != 0)
        return -1;
    fill_info(&st, out);
    return 0;
}

static long real_read_link_at(fs_handle folder, const char *name, char *out, size_t size)
{
    ssize_t n = readlinkat((int)folder, name, out, size - 1);
    if (n < 0)
        return -1;
    // A target that fills the buffer may have been cut, and a shortened target would name another
    // place, so it is refused.
    if ((size_t)n >= size - 1) {
        errno = ENAMETOOLONG;
        return -1;
    }
    out[n] = '\0';
    return (long)n;
}

static int real_make_folder_at(fs_handle folder, const char *name)
{
    // The umask takes its bits off: 0777 under 022 gives 0755.
    return mkdirat((int)folder, name, 0777);
}

static int real_rename_at(fs_handle folder, const char *from, const char *to, bool replace)
{
    if (replace)
        return renameat((int)folder, from, (int)folder, to);
#if defined(__linux__) && defined(SYS_renameat2)
    long renamed = syscall(SYS_renameat2, (int)folder, from, (int)folder, to, 1 /* RENAME_NOREPLACE */);
    // EINVAL is what a file system without this flag answers, so it goes on to the check below as
    // ENOSYS does. Other failures, EEXIST among them, are final.
    if (renamed == 0 || (errno != ENOSYS && errno != EINVAL))
        return (int)renamed;
#endif
    // Where the system cannot refuse in the same step, it is asked first.
    struct stat st;
    // Not following links makes a dangling link at to count as taken.
    if (fstatat((int)folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return renameat((int)folder, from, (int)folder, to);
}

static int real_exchange_at(fs_handle folder, const char *a, const char *b)
{
#if defined(__linux__) && defined(SYS_renameat2)
    return (int)syscall(SYS_renameat2, (int)folder, a, (int)folder, b, 2 /* RENAME_EXCHANGE */);
#else
    errno = ENOSYS;
    return -1;
#endif
}

static int real_link_at(fs_handle folder, const char *from, const char *to)
{
    return linkat((int)folder, from, (int)folder, to, 0);
}

static int real_remove_at(fs_handle folder, const char *name)
{
    return unlinkat((int)folder, name, 0);
}

static int real_remove_folder_at(fs_handle folder, const char *name)
{
    return unlinkat((int)folder, name, AT_REMOVEDIR);
}

static bool real_may_write_at(fs_handle folder, const char *name)
{
    // AT_EACCESS asks for the effective user, whose rights a real open would use; plain access
    // rules go by the real user.
    return faccessat((int)folder, name, W_OK, AT_EACCESS) == 0;
}

static int real_list_at(fs_handle folder, void (*each)(const char *name, void *data), void *data)
{
    // A fresh descriptor has its own reading position and can be closed by closedir, while a
    // duplicate would share the position of the caller's handle.
    int fd = openat((int)folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? fdopendir(fd) : NULL;
    if (!dir) {
        // fdopendir takes over the descriptor only when it succeeds.
        if (fd >= 0)
            close(fd);
        return -1;
    }
    // readdir tells the end and a failure apart only by errno.
    int error = 0;
    for (;;) {
        // Cleared on every turn, because the callback may leave a value behind that would pass for
        // a read failure.
        errno = 0;
        struct dirent *e = readdir(dir);
        if (!e) {
            error = errno;
            break;
        }
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            each(e->d_name, data);
    }
    closedir(dir);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

static long real_read(fs_handle file, void *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // Short reads are joined: of 10 bytes asked from a 7-byte file, reads of 4, 3 and 0 give
        // 7. A failure gives -1 even after some bytes have arrived.
        ssize_t n = read((int)file, (char *)bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return (long)done;
}

// Writes until every byte is written or a write fails, at the file's offset
// *at or (at NULL) where the file stands; how many bytes were written.
static long write_all(fs_handle file, const uint64_t *at, const void *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const char *from = (const char *)bytes + done;
        // The offset moves with the progress: 10 bytes at 100, of which 4 get written, go on with
        // 6 bytes at 104. pwrite leaves the file's position alone.
        ssize_t n = at ? pwrite((int)file, from, size - done, (off_t)(*at + done)) : write((int)file, from, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero ends the loop too, which would otherwise spin without progress. A failure shows as
        // a count below size.
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    return (long)done;
}

static long real_write(fs_handle file, const void *bytes, size_t size)
{
    return write_all(file, NULL, bytes, size);
}

static long real_write_at(fs_handle file, uint64_t offset, const void *bytes, size_t size)
{
    return write_all(file, &offset, bytes, size);
}

static int real_set_size(fs_handle file, uint64_t size)
{
    // A larger size extends the file with zero bytes.
    return ftruncate((int)file, (off_t)size);
}

static int real_sync(fs_handle file)
{
    return fsync((int)file);
}

static int real_set_mode(fs_handle file, unsigned mode)
{
    return fchmod((int)file, (mode_t)mode);
}

static int real_set_owner(fs_handle file, long owner, long group)
{
    // An owner or group of -1 leaves that one as it is.
    return fchown((int)file, (uid_t)owner, (gid_t)group);
}

static int real_close(fs_handle handle)
{
    return close((int)handle);
}

static int real_sync_all(fs_handle folder)
{
#if defined(__linux__)
    return syncfs((int)folder);
#else
    sync();
    return 0;
#endif
}

// A lock of the open folder itself, which its handle holds.
static int real_lock_folder(fs_handle folder, fs_handle *lock)
{
    *lock = NO_HANDLE;
    // The lock belongs to this opening of the folder, so a second open_root of the same folder
    // conflicts even within one process. Closing the folder's handle lets it go, so lock stays
    // NO_HANDLE.
    if (flock((int)folder, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno == EWOULDBLOCK)
        errno = EBUSY;
    return -1;
}

/* ---- Public operations ---- */

const struct file_ops real_file_ops = {
    .open_root = real_open_root,
    .real_path = real_real_path,
    .open_beneath = real_open_beneath,
    .open_at = real_open_at,
    .stat_at = real_stat_at,
    .stat_handle = real_stat_handle,
    .read_link_at = real_read_link_at,
    .make_folder_at = real_make_folder_at,
    .rename_at = real_rename_at,
    .exchange_at = real_exchange_at,
    .link_at = real_link_at,
    .remove_at = real_remove_at,
    .remove_folder_at = real_remove_folder_at,
    .may_write_at = real_may_write_at,
    .list_at = real_list_at,
    .read = real_read,
    .write = real_write,
    .write_at = real_write_at,
    .set_size = real_set_size,
    .sync = real_sync,
    .set_mode = real_set_mode,
    .set_owner = real_set_owner,
    .close = real_close,
    .sync_all = real_sync_all,
    .lock_folder = real_lock_folder,
};

// A writable copy: replacing its members leaves real_file_ops intact to restore from.
struct file_ops file_ops = real_file_ops;

bool may_give_files_away(void)
{
    // Asked for every file written; the process's user does not change.
    static int root = -1;
    if (root < 0)
        root = geteuid() == 0;
    return root == 1;
}

unsigned creation_mask(void)
{
    // No real mask has all bits set, so this value can mark one not yet asked for.
    static mode_t mask = (mode_t)-1;
    if (mask == (mode_t)-1) {
        // umask tells the old mask only while setting a new one, so the second call puts it back:
        // under 027, the first returns 027 and leaves 022 in force until the second.
        mask = umask(022);
        umask(mask);
    }
    return (unsigned)mask;
}
