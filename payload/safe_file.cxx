#include "payload/safe_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <limits.h>
#include <unistd.h>
#endif

#include "payload/file_ops.h"

/* ---- What a path is ---- */

enum node_kind { NODE_NONE, NODE_LINK, NODE_DIR, NODE_REGULAR, NODE_OTHER };

struct node {
    node_kind kind;
    unsigned long links;
    unsigned mode;
    long owner, group;
};

// The leftovers we recognise: the file's own name, ".zw" and six letters or digits.
static const char leftover_infix[] = ".zw";
enum { LEFTOVER_RANDOM = 6 };
static_assert(sizeof leftover_infix - 1 + LEFTOVER_RANDOM == REPLACEMENT_EXTRA_CHARS,
              "the new file's name is the file's and REPLACEMENT_EXTRA_CHARS more");

#if defined(_WIN32)

// The system's final path of what handle names, with "/" separators and no
// trailing one. False where the system cannot tell (Windows XP has no
// GetFinalPathNameByHandleA; it is looked up, so that the program starts there).
static bool handle_path(HANDLE handle, char *out, size_t size)
{
    typedef DWORD(WINAPI * final_path_call)(HANDLE, LPSTR, DWORD, DWORD);
    static final_path_call final_path_of = (final_path_call)(void (*)(void))GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA");
    if (!final_path_of)
        return false;
    char found[MAX_PATH * 4];
    DWORD n = final_path_of(handle, found, sizeof found, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= sizeof found)
        return false;
    const char *p = found;
    if (strncmp(p, "\\\\?\\", 4) == 0)
        p += 4;
    int written = snprintf(out, size, "%s", p);
    if (written < 0 || (size_t)written >= size)
        return false;
    for (char *c = out; *c; c++) {
        if (*c == '\\')
            *c = '/';
    }
    size_t length = strlen(out);
    if (length > 0 && out[length - 1] == '/')
        out[length - 1] = '\0';
    return true;
}

static bool final_path(const char *path, char *out, size_t size)
{
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool found = handle_path(handle, out, size);
    CloseHandle(handle);
    return found;
}

// Like final_path, but false when a link or junction on the way is one that
// the system does not resolve (Wine reports such a folder by its own name):
// where it leads cannot be told, so it is never taken to lie inside.
static bool resolve(const char *path, char *out, size_t size)
{
    char prefix[MAX_PATH * 4];
    size_t length = strlen(path);
    for (size_t i = 3; i <= length && i < sizeof prefix; i++) {
        if (i != length && path[i] != '/' && path[i] != '\\')
            continue;
        memcpy(prefix, path, i);
        prefix[i] = '\0';
        DWORD attributes = GetFileAttributesA(prefix);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        char target[MAX_PATH * 4];
        char own[MAX_PATH * 4];
        snprintf(own, sizeof own, "%s", prefix);
        for (char *c = own; *c; c++) {
            if (*c == '\\')
                *c = '/';
        }
        if (!final_path(prefix, target, sizeof target) || _stricmp(target, own) == 0)
            return false;
    }
    return final_path(path, out, size);
}

static bool same_text(const char *a, const char *b, size_t length)
{
    return _strnicmp(a, b, length) == 0;
}

static void inspect(const char *path, struct node *n)
{
    memset(n, 0, sizeof *n);
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        n->kind = NODE_NONE;
        return;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        n->kind = NODE_LINK;
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        n->kind = NODE_DIR;
        return;
    }
    n->kind = NODE_OTHER;
    n->links = 1;
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)) {
        n->kind = NODE_REGULAR;
        n->links = info.nNumberOfLinks;
    }
    CloseHandle(handle);
}

static bool may_write(const char *path)
{
    return _access(path, 2) == 0;
}

static bool is_root_user(void)
{
    return false;  // owners follow the folder's inheritable rights on Windows
}

static unsigned random_seed(void)
{
    return (unsigned)GetTickCount() ^ ((unsigned)GetCurrentProcessId() << 16);
}

#else

static bool resolve(const char *path, char *out, size_t size)
{
    char real[PATH_MAX];
    if (!realpath(path, real))
        return false;
    int written = snprintf(out, size, "%s", real);
    return written >= 0 && (size_t)written < size;
}

static bool same_text(const char *a, const char *b, size_t length)
{
    return strncmp(a, b, length) == 0;
}

static void inspect(const char *path, struct node *n)
{
    memset(n, 0, sizeof *n);
    struct stat st;
    if (lstat(path, &st) != 0) {
        n->kind = NODE_NONE;
        return;
    }
    n->kind = S_ISLNK(st.st_mode)   ? NODE_LINK
              : S_ISDIR(st.st_mode) ? NODE_DIR
              : S_ISREG(st.st_mode) ? NODE_REGULAR
                                    : NODE_OTHER;
    n->links = (unsigned long)st.st_nlink;
    n->mode = (unsigned)(st.st_mode & 07777);
    n->owner = (long)st.st_uid;
    n->group = (long)st.st_gid;
}

static bool may_write(const char *path)
{
    return access(path, W_OK) == 0;
}

static bool is_root_user(void)
{
    return geteuid() == 0;
}

static unsigned random_seed(void)
{
    return (unsigned)time(NULL) ^ ((unsigned)getpid() << 16);
}

#endif

/* ---- Local operations ---- */

enum { RESOLVED_SIZE = 4096 };

// Whether resolved lies in (or is) the resolved root.
static bool inside(const char *real_root, const char *resolved)
{
    size_t length = strlen(real_root);
    if (length > 0 && real_root[length - 1] == '/')
        return same_text(resolved, real_root, length);  // the file system's own root
    return same_text(resolved, real_root, length) && (resolved[length] == '/' || resolved[length] == '\0');
}

// The folder part of path (with its "/"), and where the name begins.
static const char *split_name(const char *path, char (&folder)[MAX_PATH_CHARS + 1])
{
    const char *slash = strrchr(path, '/');
#if defined(_WIN32)
    const char *back = strrchr(path, '\\');
    if (back && (!slash || back > slash))
        slash = back;
#endif
    if (!slash) {
        snprintf(folder, sizeof folder, "./");
        return path;
    }
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - path) + 1, path);
    return slash + 1;
}

// Where path really is, following links while they stay inside root: the
// existing file or folder itself, else the name in its real folder. 0, or
// SAFE_OUTSIDE, or SAFE_FAILED when there is no such folder.
static int resolve_within(const char *root, const char *given, char (&out)[MAX_PATH_CHARS + 1],
                          bool link_as_name)
{
    // A folder's own name, without the trailing "/" that the callers give it.
    char path[MAX_PATH_CHARS + 1];
    int length = snprintf(path, sizeof path, "%s", given);
    if (length < 0 || (size_t)length >= sizeof path)
        return SAFE_FAILED;
    while (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\'))
        path[--length] = '\0';
    char real_root[RESOLVED_SIZE];
    char resolved[RESOLVED_SIZE];
    if (!resolve(root, real_root, sizeof real_root))
        return SAFE_FAILED;
    struct node n;
    inspect(path, &n);
    bool found = n.kind != NODE_NONE && resolve(path, resolved, sizeof resolved);
    if (found && !inside(real_root, resolved)) {
        if (!link_as_name || n.kind != NODE_LINK)
            return SAFE_OUTSIDE;
        found = false;
    }
    if (found) {
        int written = snprintf(out, sizeof out, "%s", resolved);
        return written >= 0 && (size_t)written < sizeof out ? 0 : SAFE_FAILED;
    }
    // Missing, a link to nothing, or a link out that is to be replaced: the
    // name itself, in its real folder.
    char folder[MAX_PATH_CHARS + 1];
    const char *name = split_name(path, folder);
    if (!resolve(folder, resolved, sizeof resolved))
        return SAFE_FAILED;
    if (!inside(real_root, resolved))
        return SAFE_OUTSIDE;
    int written = snprintf(out, sizeof out, "%s/%s", resolved, name);
    return written >= 0 && (size_t)written < sizeof out ? 0 : SAFE_FAILED;
}

// Gives a new file or folder the owner of the folder it is in, when that is
// another user's and we run as root.
static void take_folder_owner(const char *path)
{
#if !defined(_WIN32)
    if (!is_root_user())
        return;
    char folder[MAX_PATH_CHARS + 1];
    split_name(path, folder);
    struct stat st;
    if (stat(folder, &st) == 0 && (st.st_uid != geteuid() || st.st_gid != getegid()))
        if (lchown(path, st.st_uid, st.st_gid) != 0) {
            // The file is still ours and in place; its owner is only a courtesy.
        }
#endif
}

static void fill_random(char *out, int count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned state = 0;
    static unsigned calls = 0;
    if (state == 0)
        state = random_seed() | 1u;
    state ^= ++calls * 2654435761u;
    for (int i = 0; i < count; i++) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out[i] = letters[state % (sizeof letters - 1)];
    }
    out[count] = '\0';
}

// Where the opened stream really is, told by the system from the stream
// itself: a folder swapped for a link after it was checked is caught here,
// before a byte is written. True where the system cannot tell.
static bool stream_within(const char *root, FILE *file)
{
    char real_root[RESOLVED_SIZE];
    char resolved[RESOLVED_SIZE];
    if (!resolve(root, real_root, sizeof real_root))
        return false;
#if defined(_WIN32)
    if (!handle_path((HANDLE)_get_osfhandle(_fileno(file)), resolved, sizeof resolved))
        return true;
#else
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
    ssize_t n = readlink(link, resolved, sizeof resolved - 1);
    if (n < 0)
        return true;
    resolved[n] = '\0';
#endif
    return inside(real_root, resolved);
}

// Opens f->path in place (a new file is made exclusively), emptied only once
// it is known to lie inside root; a new file found outside goes again.
static int open_in_place(struct safe_file *f, const char *root, bool is_new)
{
    f->file = file_ops.open_file(f->path, is_new ? "wn" : "wb");
    if (!f->file)
        return SAFE_FAILED;
    if (!stream_within(root, f->file)) {
        safe_abandon(f);
        if (is_new)
            file_ops.remove_file(f->path);
        return SAFE_OUTSIDE;
    }
    if (is_new)
        return 0;
#if defined(_WIN32)
    bool emptied = _chsize_s(_fileno(f->file), 0) == 0;
#else
    bool emptied = ftruncate(fileno(f->file), 0) == 0;
#endif
    if (!emptied) {
        safe_abandon(f);
        return SAFE_FAILED;
    }
    return 0;
}

// A new file beside f->path under a name no other file has; false with errno.
static bool open_replacement(struct safe_file *f)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        char random[LEFTOVER_RANDOM + 1];
        fill_random(random, LEFTOVER_RANDOM);
        int n = snprintf(f->temp, sizeof f->temp, "%s%s%s", f->path, leftover_infix, random);
        if (n < 0 || (size_t)n >= sizeof f->temp) {
            errno = ENAMETOOLONG;
            return false;
        }
        f->file = file_ops.open_file(f->temp, "wx");
        if (f->file) {
            f->replacing = true;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The mode and owner the replacement takes over before it is put in place.
static void apply_attributes(struct safe_file *f)
{
#if !defined(_WIN32)
    int fd = fileno(f->file);
    if (f->keep_attributes) {
        if (fchmod(fd, (mode_t)f->mode) != 0) {
            // Left at 0600: private, never wider than the old file.
        }
        if (is_root_user() && fchown(fd, (uid_t)f->owner, (gid_t)f->group) != 0) {
            // Still root's; the bytes are what counts.
        }
    } else {
        mode_t mask = umask(022);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) {
            // Left at 0600: private, never wider than meant.
        }
    }
#endif
}

static bool is_letter_or_digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A file that a killed run of ours left: the name (which no tool or user gives
// a file), a regular file, one link. Mode and owner do not tell: a killed run
// may have given it the old file's already.
static bool is_our_leftover(const char *folder, const char *name, const char *entry)
{
    size_t length = strlen(name);
    if (strlen(entry) != length + REPLACEMENT_EXTRA_CHARS || strncmp(entry, name, length) != 0 ||
        strncmp(entry + length, leftover_infix, sizeof leftover_infix - 1) != 0)
        return false;
    for (const char *c = entry + length + sizeof leftover_infix - 1; *c; c++) {
        if (!is_letter_or_digit(*c))
            return false;
    }
    char path[MAX_PATH_CHARS + 1];
    int n = snprintf(path, sizeof path, "%s%s", folder, entry);
    if (n < 0 || (size_t)n >= sizeof path)
        return false;
    struct node node;
    inspect(path, &node);
    return node.kind == NODE_REGULAR && node.links == 1;
}

/* ---- Public operations ---- */

int real_path_within(const char *root, const char *path, char (&out)[MAX_PATH_CHARS + 1])
{
    return resolve_within(root, path, out, false);
}

bool lies_within(const char *root, const char *path)
{
    char real_root[RESOLVED_SIZE];
    char resolved[RESOLVED_SIZE];
    return resolve(root, real_root, sizeof real_root) && resolve(path, resolved, sizeof resolved) &&
           inside(real_root, resolved);
}

int safe_begin(struct safe_file *f, const char *root, const char *path, enum safe_write_mode mode)
{
    memset(f, 0, sizeof *f);
    // A link that leads out is replaced by the file, never written through.
    int where = resolve_within(root, path, f->path, true);
    if (where < 0)
        return where;
    struct node n;
    inspect(f->path, &n);
    if (n.kind == NODE_DIR) {
        errno = EISDIR;
        return SAFE_FAILED;
    }
    if (n.kind == NODE_OTHER)
        return SAFE_NOT_REGULAR;
    // A file its owner made read-only is never replaced behind their back.
    if (n.kind == NODE_REGULAR && !may_write(f->path)) {
        errno = EACCES;
        return SAFE_FAILED;
    }
    if (n.kind == NODE_REGULAR) {
        f->keep_attributes = true;
        f->mode = n.mode;
        f->owner = n.owner;
        f->group = n.group;
    }
    // A link that is left (to nothing) and a file shared with another name
    // are replaced, never written through.
    bool shared = n.kind == NODE_LINK || (n.kind == NODE_REGULAR && n.links > 1);
    if (mode == WRITE_IN_PLACE && !shared) {
        int opened = open_in_place(f, root, n.kind == NODE_NONE);
        if (opened == 0 && n.kind == NODE_NONE)
            take_folder_owner(f->path);
        return opened;
    }
    if (open_replacement(f)) {
        if (!stream_within(root, f->file)) {
            // Made a moment ago, empty and ours: it goes again.
            safe_abandon(f);
            return SAFE_OUTSIDE;
        }
        if (!f->keep_attributes)
            take_folder_owner(f->temp);
        return 0;
    }
    // A folder that takes no new file around a list that may be written.
    bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
    if (mode == WRITE_WHOLE_OR_IN_PLACE && refused && n.kind == NODE_REGULAR && !shared) {
        return open_in_place(f, root, false);
    }
    return SAFE_FAILED;
}

int safe_flush(struct safe_file *f)
{
    if (file_ops.flush_file(f->file) != 0)
        return -1;
    if (f->replacing && file_ops.sync_file(f->file) != 0)
        return -1;
    return 0;
}

int safe_finish(struct safe_file *f)
{
    if (f->replacing)
        apply_attributes(f);
    FILE *file = f->file;
    f->file = NULL;
    if (file_ops.close_file(file) != 0) {
        if (f->replacing)
            file_ops.remove_file(f->temp);
        return -1;
    }
    if (f->replacing && file_ops.rename_file(f->temp, f->path) != 0) {
        file_ops.remove_file(f->temp);
        return -2;
    }
    return 0;
}

void safe_abandon(struct safe_file *f)
{
    if (f->file)
        file_ops.close_file(f->file);
    f->file = NULL;
    if (f->replacing)
        file_ops.remove_file(f->temp);
}

int safe_make_dir(const char *root, const char *path)
{
    char where[MAX_PATH_CHARS + 1];
    if (resolve_within(root, path, where, false) < 0)
        return -1;
    if (file_ops.make_dir(path) != 0)
        return -1;
    // A folder raced in through a link is never used; one that is not there
    // at all is the caller's to report.
    struct node n;
    inspect(path, &n);
    if (n.kind != NODE_NONE && !lies_within(root, path))
        return -1;
    take_folder_owner(where);
    return 0;
}

int safe_remove(const char *root, const char *path)
{
    struct node there;
    inspect(path, &there);
    if (there.kind == NODE_NONE)
        return 1;
    char folder[MAX_PATH_CHARS + 1];
    const char *name = split_name(path, folder);
    char real_folder[MAX_PATH_CHARS + 1];
    if (resolve_within(root, folder, real_folder, false) < 0)
        return -1;
    char real[MAX_PATH_CHARS + 1];
    int n = snprintf(real, sizeof real, "%s/%s", real_folder, name);
    if (n < 0 || (size_t)n >= sizeof real)
        return -1;
    struct node node;
    inspect(real, &node);
    if (node.kind == NODE_NONE || node.kind == NODE_DIR)
        return 1;
    // A link goes itself; what it points to stays.
    return file_ops.remove_file(real) == 0 ? 0 : -1;
}

void remove_leftovers(const char *root, const char *path)
{
    char folder[MAX_PATH_CHARS + 1];
    const char *name = split_name(path, folder);
    if (!lies_within(root, folder))
        return;
#if defined(_WIN32)
    char pattern[MAX_PATH_CHARS + 1];
    int n = snprintf(pattern, sizeof pattern, "%s%s%s*", folder, name, leftover_infix);
    if (n < 0 || (size_t)n >= sizeof pattern)
        return;
    WIN32_FIND_DATAA found;
    HANDLE walk = FindFirstFileA(pattern, &found);
    if (walk == INVALID_HANDLE_VALUE)
        return;
    do {
        if (is_our_leftover(folder, name, found.cFileName)) {
            char leftover[MAX_PATH_CHARS + 1];
            snprintf(leftover, sizeof leftover, "%s%s", folder, found.cFileName);
            file_ops.remove_file(leftover);
        }
    } while (FindNextFileA(walk, &found));
    FindClose(walk);
#else
    DIR *dir = opendir(folder);
    if (!dir)
        return;
    while (struct dirent *e = readdir(dir)) {
        if (is_our_leftover(folder, name, e->d_name)) {
            char leftover[MAX_PATH_CHARS + 1];
            snprintf(leftover, sizeof leftover, "%s%s", folder, e->d_name);
            file_ops.remove_file(leftover);
        }
    }
    closedir(dir);
#endif
}

FILE *open_regular(const char *path)
{
    return file_ops.open_file(path, "rb");
}
