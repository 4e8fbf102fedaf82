#include "files/root.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "base/text.h"
#include "files/file_ops.h"

/* ---- Roots ---- */

enum {
    CACHE_SIZE = 128,      // folders a root keeps open
    REAL_PATH_SIZE = 4096,
    PATH_TEXT = 4096,      // the parts of one walk, with their terminators
    MAX_PARTS = 128,       // the parts of one walk
    MAX_LINKS = 40,        // links one walk follows
    MAX_STEPS = 4096,      // rounds of one walk's loop
    // The longest link target followed, and the longest component (NTFS's
    // 255 characters), in the program's UTF-8 with a terminator.
    TARGET_SIZE = 1023 * PATH_CHAR_BYTES + 1,
    NAME_SIZE = 255 * PATH_CHAR_BYTES + 1,
    ROOT_TEXT_SIZE = 1024, // the longest root path with its terminator
    CLOSERS = 4,
};
static_assert((int)ROOT_TEXT_SIZE > (int)MAX_PATH_BYTES, "a root text holds the longest path");
static_assert((int)PATH_TEXT >= (int)TARGET_SIZE, "the parts of a walk hold the longest link target");

// A folder below the root, kept open by its name for the rest of the root's life.
struct cached_folder {
    char name[MAX_PATH_BYTES + 1];  // below the root, ending in "/"
    fs_handle handle;
    // Each part of name is a folder: no link, as a step-by-step walk found
    // them (else the system resolved name in one call).
    bool real;
    bool swept;  // holds no temporary name of ours: nothing to remove before a write
    int pins;    // walks that end in it now; never evicted while pinned
};

struct closer {
    void (*done)(struct root *root, void *data);
    void *data;
};

struct root {
    char path[ROOT_TEXT_SIZE];
    root_use use;
    fs_handle handle;
    bool locked;
    fs_handle lock;  // what holds the lock, where the folder's handle does not
    struct root_identity identity;
    int real_known;  // 0 not asked yet, 1 known, -1 the system cannot tell
    char real[REAL_PATH_SIZE];
    bool no_beneath;  // the system has no call that opens beneath a folder
    bool wrote;
    struct cached_folder cache[CACHE_SIZE];
    int cached;
    int next_evicted;
    struct closer closers[CLOSERS];
    int closer_count;
};

static int find_cached(struct root *r, const char *name)
{
    for (int i = 0; i < r->cached; i++) {
        if (r->cache[i].handle != NO_HANDLE && strcmp(r->cache[i].name, name) == 0)
            return i;
    }
    return -1;
}

// Lets go of the cached folders at name (ending in "/") and below it, which
// is about to go: on Windows a held folder cannot be removed.
static void forget_folders(struct root *r, const char *name)
{
    size_t length = strlen(name);
    for (int i = 0; i < r->cached; i++) {
        struct cached_folder *c = &r->cache[i];
        if (c->handle != NO_HANDLE && c->pins == 0 && strncmp(c->name, name, length) == 0) {
            file_ops.close(c->handle);
            c->handle = NO_HANDLE;
            c->name[0] = '\0';
        }
    }
}

// Keeps handle open under name (below the root, ending in "/"); the cache
// owns it from here on. Its slot, or -1 when it is not kept.
static int keep_folder(struct root *r, const char *name, fs_handle handle, bool real)
{
    if (strlen(name) >= sizeof r->cache[0].name)
        return -1;
    // A name walked again (through a link, say) keeps the folder it found now.
    int slot = find_cached(r, name);
    if (slot >= 0 && r->cache[slot].pins > 0)
        return -1;
    if (slot >= 0) {
        if (r->cache[slot].handle != NO_HANDLE)
            file_ops.close(r->cache[slot].handle);
    } else if (r->cached < CACHE_SIZE) {
        slot = r->cached++;
    } else {
        for (int tried = 0; tried < CACHE_SIZE && slot < 0; tried++) {
            int candidate = r->next_evicted;
            r->next_evicted = (r->next_evicted + 1) % CACHE_SIZE;
            if (r->cache[candidate].pins == 0)
                slot = candidate;
        }
        if (slot < 0)
            return -1;
        if (r->cache[slot].handle != NO_HANDLE)
            file_ops.close(r->cache[slot].handle);
    }
    snprintf(r->cache[slot].name, sizeof r->cache[slot].name, "%s", name);
    r->cache[slot].handle = handle;
    r->cache[slot].real = real;
    r->cache[slot].swept = false;
    r->cache[slot].pins = 0;
    return slot;
}

/* ---- Names ---- */

static bool is_separator(char c)
{
#if defined(_WIN32)
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

static bool same_text(const char *a, const char *b, size_t length)
{
#if defined(_WIN32)
    return _strnicmp(a, b, length) == 0;
#else
    return strncmp(a, b, length) == 0;
#endif
}

// The part of an absolute path that names the file system's top folder
// ("/"; on Windows "C:/" or "//server/share/"); 0 for a relative path.
static size_t top_length(const char *path)
{
#if defined(_WIN32)
    if (path[0] && path[1] == ':')
        return is_separator(path[2]) ? 3 : 2;
    if (is_separator(path[0]) && is_separator(path[1])) {
        size_t at = 2;
        for (int names = 0; names < 2; names++) {
            while (path[at] && !is_separator(path[at]))
                at++;
            if (path[at])
                at++;
        }
        return at;
    }
    return 0;
#else
    return path[0] == '/' ? 1 : 0;
#endif
}

// The root's real path ("/" separators, no final one), asked once; NULL
// where the system cannot tell.
static const char *real_path_of(struct root *r)
{
    if (r->real_known == 0)
        r->real_known = file_ops.real_path(r->handle, r->real, sizeof r->real) ? 1 : -1;
    return r->real_known > 0 ? r->real : NULL;
}

// The part of an absolute link target below the root: "" for the root itself,
// NULL when it lies outside or the root's own real path is not known.
static const char *inside_part(struct root *r, const char *target)
{
    if (!real_path_of(r))
        return NULL;
    size_t length = strlen(r->real);
    // The file system's own top is "/" (or "C:/"): everything lies in it.
    if (length > 0 && r->real[length - 1] == '/')
        return same_text(target, r->real, length) ? target + length : NULL;
    if (!same_text(target, r->real, length))
        return NULL;
    if (target[length] == '\0')
        return target + length;
    return is_separator(target[length]) ? target + length + 1 : NULL;
}

// The components a walk still has to go, in order: the walked ones first.
struct parts {
    char text[PATH_TEXT];      // each part with its terminator
    unsigned short at[MAX_PARTS];
    // Where the part of the given name that this one stands for ends, with
    // its "/": what a failure names.
    unsigned short ends[MAX_PARTS];
    bool linked[MAX_PARTS];    // from a link's target: never made
    int count;
    size_t used;
};

static const char *part(const struct parts *p, int i)
{
    return p->text + p->at[i];
}

static bool is_dot_dot(const char *name)
{
    return name[0] == '.' && name[1] == '.' && name[2] == '\0';
}

// Appends the parts of text ("" and "." are none); false with errno when
// they do not fit or one is no plain name.
static bool add_parts(struct parts *p, const char *text, size_t base_end, bool from_name, bool linked)
{
    const char *at = text;
    while (*at) {
        const char *end = at;
        while (*end && !is_separator(*end))
            end++;
        size_t length = (size_t)(end - at);
        bool dot = length == 1 && at[0] == '.';
        if (length > 0 && !dot) {
            if (length >= NAME_SIZE || p->count >= MAX_PARTS || p->used + length + 1 > sizeof p->text) {
                errno = ENAMETOOLONG;
                return false;
            }
#if defined(_WIN32)
            // No stream or drive part: one name is one name.
            if (memchr(at, ':', length)) {
                errno = EINVAL;
                return false;
            }
#endif
            p->at[p->count] = (unsigned short)p->used;
            size_t end_in_name = (size_t)(end - text) + (*end ? 1 : 0);
            p->ends[p->count] = (unsigned short)(from_name ? end_in_name : base_end);
            p->linked[p->count] = linked;
            p->count++;
            memcpy(p->text + p->used, at, length);
            p->used += length;
            p->text[p->used++] = '\0';
        }
        at = *end ? end + 1 : end;
    }
    return true;
}

// Appends parts from..to of another list as they are.
static bool copy_parts(struct parts *p, const struct parts *from, int first, int last)
{
    for (int i = first; i < last; i++) {
        const char *name = part(from, i);
        size_t length = strlen(name);
        if (p->count >= MAX_PARTS || p->used + length + 1 > sizeof p->text) {
            errno = ENAMETOOLONG;
            return false;
        }
        p->at[p->count] = (unsigned short)p->used;
        p->ends[p->count] = from->ends[i];
        p->linked[p->count] = from->linked[i];
        p->count++;
        memcpy(p->text + p->used, name, length + 1);
        p->used += length + 1;
    }
    return true;
}

// Puts the parts of target in the place of part i (keep_before: after parts
// 0..i, else in their place too); every part of it counts as from a link.
static bool splice(struct parts *p, int i, const char *target, bool keep_before)
{
    struct parts spliced;
    memset(&spliced, 0, sizeof spliced);
    if ((keep_before && !copy_parts(&spliced, p, 0, i)) || !add_parts(&spliced, target, p->ends[i], false, true) ||
        !copy_parts(&spliced, p, i + 1, p->count))
        return false;
    *p = spliced;
    return true;
}

// Drops parts first..last.
static void drop_parts(struct parts *p, int first, int last)
{
    struct parts kept;
    memset(&kept, 0, sizeof kept);
    copy_parts(&kept, p, 0, first);
    copy_parts(&kept, p, last, p->count);
    *p = kept;
}

// Parts first..last joined with "/" after each; false when they do not fit.
static bool join_parts(const struct parts *p, int first, int last, char *out, size_t size, bool final_slash)
{
    size_t length = 0;
    out[0] = '\0';
    for (int i = first; i < last; i++) {
        int n = snprintf(out + length, size - length, "%s%s", part(p, i), final_slash || i + 1 < last ? "/" : "");
        if (n < 0 || (size_t)n >= size - length)
            return false;
        length += (size_t)n;
    }
    return true;
}

/* ---- Files that another program holds ---- */

const unsigned FIRST_PAUSE_MS = 10, LONGEST_PAUSE_MS = 250, PATIENCE_MS = 5000;

static void real_pause(unsigned milliseconds)
{
#if defined(_WIN32)
    Sleep(milliseconds);
#else
    struct timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
#endif
}

void (*in_use_pause)(unsigned milliseconds) = real_pause;

// The file that the last call met held by another program.
static bool in_use_met;
static char in_use_path[REAL_PATH_SIZE + NAME_SIZE];

static bool is_in_use(int error)
{
#if defined(ETXTBSY)
    // A running program's own file, on systems that keep it from writing.
    if (error == ETXTBSY)
        return true;
#endif
    return error == EBUSY;
}

static void forget_in_use(void)
{
    in_use_met = false;
    in_use_path[0] = '\0';
}

// Notes that another program holds the file name of folder; errno stays.
static void note_in_use(fs_handle folder, const char *name)
{
    int error = errno;
    in_use_met = true;
    char folder_path[REAL_PATH_SIZE];
    if (!file_ops.real_path(folder, folder_path, sizeof folder_path)) {
        in_use_path[0] = '\0';
    } else {
        size_t length = strlen(folder_path);
        bool separator = length > 0 && folder_path[length - 1] == '/';
        snprintf(in_use_path, sizeof in_use_path, "%s%s%s", folder_path, separator ? "" : "/", name);
    }
    errno = error;
}

// Makes the change that call makes to the file name of folder, and while
// another program holds it, again after each pause; what the last try gave,
// errno with it.
template <typename Call> static auto patiently(fs_handle folder, const char *name, Call call) -> decltype(call())
{
    auto result = call();
    unsigned waited = 0;
    for (unsigned pause = FIRST_PAUSE_MS; result == -1 && is_in_use(errno) && waited < PATIENCE_MS;) {
        unsigned now = pause < PATIENCE_MS - waited ? pause : PATIENCE_MS - waited;
        in_use_pause(now);
        waited += now;
        pause = pause * 2 < LONGEST_PAUSE_MS ? pause * 2 : LONGEST_PAUSE_MS;
        result = call();
    }
    if (result == -1 && is_in_use(errno))
        note_in_use(folder, name);
    return result;
}

/* ---- Walking ---- */

enum walk_flags {
    WALK_FOLDER = 1,           // every part is a folder: the walk ends in the last one
    WALK_MAKE_FOLDERS = 2,     // missing folders on the way are made, never through a link
    WALK_FOLLOW_FINAL = 4,     // a link as the last part is followed while it stays inside
    WALK_KEEP_FINAL_LINK = 8,  // and where it leads out or to nothing, the walk ends at the link itself
    WALK_OUTSIDE = 16,         // links and ".." that lead out of the root are followed too, to look only
};

// Where a walk ended: the folder that the last part lies in, the last part,
// and what stands there. Every final act is made on folder with name.
struct walk {
    struct root *root;
    fs_handle folder;
    bool owned;             // folder is the walk's own, closed by end_walk
    int cache_index;        // folder is the cache's slot, pinned until end_walk; or -1
    fs_handle top;          // the file system's top folder, once the walk left the root
    char name[NAME_SIZE];   // "" for the folder itself
    struct node_info node;  // the link itself when it was kept
    bool outside;           // the walk left the root (WALK_OUTSIDE only)
    // The parts walked so far are folders, no link among them, so that a
    // ".." after them goes where it should without a step back.
    bool real_prefix;
    bool stepwise;          // every part is walked step by step from the start
    size_t failed_at;       // where in the given name a failed walk stopped
};

static void end_walk(struct walk *w)
{
    if (w->owned && w->folder != NO_HANDLE)
        file_ops.close(w->folder);
    if (w->cache_index >= 0)
        w->root->cache[w->cache_index].pins--;
    w->owned = false;
    w->folder = NO_HANDLE;
    if (w->top != NO_HANDLE)
        file_ops.close(w->top);
    w->top = NO_HANDLE;
    w->cache_index = -1;
}

// Ends the walk with the errno of what failed, and gives back status.
static int end_walk_keeping_errno(struct walk *w, int status)
{
    int error = errno;
    end_walk(w);
    errno = error;
    return status;
}

// The walk goes on in folder (owned: the walk's own), leaving the one it was in.
static void enter_folder(struct root *r, struct walk *w, fs_handle folder, bool owned, int cache_index)
{
    if (w->owned && w->folder != NO_HANDLE)
        file_ops.close(w->folder);
    if (w->cache_index >= 0)
        r->cache[w->cache_index].pins--;
    w->folder = folder;
    w->owned = owned;
    w->cache_index = cache_index;
    if (cache_index >= 0)
        r->cache[cache_index].pins++;
}

// Back to where every walk starts: the root, or the top after leaving it.
static void start_over(struct root *r, struct walk *w)
{
    enter_folder(r, w, w->outside ? w->top : r->handle, false, -1);
    w->real_prefix = true;
}

// Where the walk of the folder parts 0..folders can begin without a step of
// its own: the deepest of them that the cache holds, then the rest in one
// call where the system refuses every step out (Linux's openat2), tried
// until the system says it has none. Parts with a ".." are walked step by
// step: what it climbs out of is known only once the parts before it are.
// Returns the parts so walked.
static int shortcut(struct root *r, struct walk *w, const struct parts *p, int folders)
{
    if (w->outside || w->stepwise || folders == 0)
        return 0;
    for (int i = 0; i < p->count; i++) {
        if (is_dot_dot(part(p, i)))
            return 0;
    }
    char key[MAX_PATH_BYTES + 1];
    int done = 0;
    for (int k = folders; k > 0 && done == 0; k--) {
        int slot = join_parts(p, 0, k, key, sizeof key, true) ? find_cached(r, key) : -1;
        if (slot >= 0) {
            enter_folder(r, w, r->cache[slot].handle, false, slot);
            w->real_prefix = r->cache[slot].real;
            done = k;
        }
    }
    char rest[MAX_PATH_BYTES + 1];
    if (done == folders || r->no_beneath || !join_parts(p, done, folders, rest, sizeof rest, false) ||
        !join_parts(p, 0, folders, key, sizeof key, true))
        return done;
    fs_handle folder = file_ops.open_beneath(w->folder, rest, OPEN_FOLDER);
    if (folder == NO_HANDLE) {
        if (errno == ENOSYS)
            r->no_beneath = true;
        return done;  // the steps decide: a step out, a link, a folder to make
    }
    int slot = keep_folder(r, key, folder, false);
    enter_folder(r, w, folder, slot < 0, slot);
    w->real_prefix = false;
    return folders;
}

static int make_folder(struct root *r, fs_handle in, const char *name);

// The walk leaves the root (WALK_OUTSIDE) to look where absolute leads: it
// starts over from the file system's top, with the parts of absolute before
// parts keep_from.. of the walk's.
static int leave_root(struct root *r, struct walk *w, struct parts *p, const char *absolute, int keep_from,
                      unsigned short ends)
{
    size_t top = top_length(absolute);
    char top_path[TARGET_SIZE];
    struct parts from_top;
    memset(&from_top, 0, sizeof from_top);
    if (!add_parts(&from_top, absolute + top, ends, false, true) || !copy_parts(&from_top, p, keep_from, p->count))
        return ROOT_FAILED;
    snprintf(top_path, sizeof top_path, "%.*s", (int)top, absolute);
    fs_handle opened = file_ops.open_root(top_path);
    if (opened == NO_HANDLE)
        return ROOT_FAILED;
    enter_folder(r, w, NO_HANDLE, false, -1);
    if (w->top != NO_HANDLE)
        file_ops.close(w->top);
    w->top = opened;
    w->outside = true;
    *p = from_top;
    return ROOT_OK;
}

// Follows the link at part i, whose target is target: a relative one goes on
// from the link's folder (*restart false), an absolute one that lies inside
// from the root, and one that leads out (WALK_OUTSIDE) from the file
// system's top.
static int follow(struct root *r, struct walk *w, struct parts *p, int i, const char *target, unsigned flags,
                  bool *restart)
{
    *restart = top_length(target) > 0;
    if (!*restart)
        return splice(p, i, target, true) ? ROOT_OK : ROOT_FAILED;
    const char *below = w->outside ? NULL : inside_part(r, target);
    if (below)
        return splice(p, i, below, false) ? ROOT_OK : ROOT_FAILED;
    if (!(flags & WALK_OUTSIDE))
        return ROOT_OUTSIDE;
    return leave_root(r, w, p, target, i + 1, p->ends[i]);
}

// The ".." at part i, and any right after it, after i folders: each goes
// with a folder before it, and the walk starts over. One that climbs above
// the root leaves it (WALK_OUTSIDE) for the root's real path; one above the
// file system's top stays there.
static int climb(struct root *r, struct walk *w, struct parts *p, int i, unsigned flags)
{
    int count = 0;
    while (i + count < p->count && is_dot_dot(part(p, i + count)))
        count++;
    int above = count - i;
    if (above > 0 && !w->outside) {
        if (!(flags & WALK_OUTSIDE) || !real_path_of(r))
            return ROOT_OUTSIDE;
        return leave_root(r, w, p, r->real, 0, p->ends[i]);
    }
    if (above > 0) {
        drop_parts(p, i, i + above);
        count -= above;
    }
    drop_parts(p, i - count, i + count);
    return ROOT_OK;
}

// The one loop of every walk: part after part from the folder the walk is
// in, never following a link but by reading it. A link's target takes the
// link's place among the parts (an absolute one that lies inside starts over
// from the root); a ".." goes with the folder before it, and the walk starts
// over; the last part (unless WALK_FOLDER) is left for the caller's act.
// With WALK_KEEP_FINAL_LINK, *final_link gets the parts as they were at a
// last part that is a link, and *met_final_link tells that it was met.
static int walk_parts(struct root *r, struct walk *w, struct parts *p, unsigned flags, struct parts *final_link,
                      bool *met_final_link)
{
    int links = 0, attempts = 0, made_at = -1, i = 0;
    bool begin = true;
    for (int steps = 0; steps < MAX_STEPS; steps++) {
        int folders = (flags & WALK_FOLDER) || p->count == 0 ? p->count : p->count - 1;
        if (begin) {
            start_over(r, w);
            i = shortcut(r, w, p, folders);
            begin = false;
            attempts = 0;
            made_at = -1;
        }
        if (i == p->count) {
            // The folder itself.
            memset(&w->node, 0, sizeof w->node);
            w->node.kind = NODE_FOLDER;
            w->name[0] = '\0';
            return ROOT_OK;
        }
        const char *here = part(p, i);
        w->failed_at = p->ends[i];
        if (is_dot_dot(here) && !w->real_prefix) {
            // The parts before it may be links the system followed: walked
            // again step by step, they are spliced and the ".." sees folders.
            w->stepwise = true;
            begin = true;
            continue;
        }
        if (is_dot_dot(here)) {
            int climbed = climb(r, w, p, i, flags);
            if (climbed != ROOT_OK)
                return climbed;
            begin = true;
            continue;
        }
        bool final = i == folders;
        if (!final) {
            fs_handle folder = file_ops.open_at(w->folder, here, OPEN_FOLDER, 0);
            if (folder != NO_HANDLE) {
                // A folder this walk made holds no leftover of a killed run.
                bool made_here = made_at == i;
                enter_folder(r, w, folder, true, -1);
                i++;
                attempts = 0;
                // Every folder on the way is kept for the next name in it or
                // below it (a walk then starts from the deepest one kept).
                char key[MAX_PATH_BYTES + 1];
                if (!w->outside && join_parts(p, 0, i, key, sizeof key, true)) {
                    int slot = keep_folder(r, key, folder, w->real_prefix);
                    if (slot >= 0) {
                        w->owned = false;
                        w->cache_index = slot;
                        r->cache[slot].pins++;
                        r->cache[slot].swept = made_here;
                    }
                }
                continue;
            }
        }
        int error = errno;
        if (!final && error == ENOENT) {
            // Nothing of that name: a link would not open as missing.
            memset(&w->node, 0, sizeof w->node);
            w->node.kind = NODE_NONE;
        } else if (file_ops.stat_at(w->folder, here, &w->node) != 0) {
            return ROOT_FAILED;
        }
        if (final && (w->node.kind != NODE_LINK || !(flags & WALK_FOLLOW_FINAL))) {
            // A link kept must lead to something to be followed.
            if (w->node.kind == NODE_NONE && *met_final_link)
                return ROOT_MISSING;
            snprintf(w->name, sizeof w->name, "%s", here);
            return ROOT_OK;
        }
        switch (w->node.kind) {
        case NODE_LINK: {
            if (final && (flags & WALK_KEEP_FINAL_LINK) && !*met_final_link) {
                *final_link = *p;
                *met_final_link = true;
            }
            char target[TARGET_SIZE];
            if (++links > MAX_LINKS) {
                errno = ELOOP;
                return ROOT_FAILED;
            }
            if (file_ops.read_link_at(w->folder, here, target, sizeof target) < 0)
                return ROOT_FAILED;
            int followed = follow(r, w, p, i, target, flags, &begin);
            if (followed != ROOT_OK)
                return followed;
            continue;
        }
        case NODE_NONE: {
            if (!(flags & WALK_MAKE_FOLDERS))
                return ROOT_MISSING;
            // Folders are never made through a link.
            if (p->linked[i]) {
                errno = ENOENT;
                return ROOT_FAILED;
            }
            if (made_at == i)
                return ROOT_NOT_MADE;
            // The working folder is used as it is; nothing is made in it.
            if (r->path[0] == '\0')
                return ROOT_NO_ROOT;
            int made = make_folder(r, w->folder, here);
            if (made == ROOT_OK)
                made_at = i;
            else if (made != ROOT_FAILED || errno != EEXIST || ++attempts >= 3)
                return made;
            continue;  // opened in the next round; someone else's is looked at again
        }
        case NODE_FOLDER:
            // Opened a moment ago by someone's rename, or not ours to enter.
            if (++attempts < 3)
                continue;
            errno = error;
            return ROOT_FAILED;
        default:
            errno = ENOTDIR;
            return ROOT_FAILED;
        }
    }
    errno = ELOOP;
    return ROOT_FAILED;
}

// Walks name below the root. A last part that is a link to keep
// (WALK_KEEP_FINAL_LINK) and that leads out or to nothing ends the walk at
// the link itself, in its folder.
static int walk(struct root *r, const char *name, unsigned flags, struct walk *w)
{
    forget_in_use();
    memset(w, 0, sizeof *w);
    w->root = r;
    w->folder = NO_HANDLE;
    w->top = NO_HANDLE;
    w->cache_index = -1;
    struct parts p, final_link;
    memset(&p, 0, sizeof p);
    bool met_final_link = false;
    int status = add_parts(&p, name, 0, true, false) ? walk_parts(r, w, &p, flags, &final_link, &met_final_link)
                                                    : (int)ROOT_FAILED;
    if (status != ROOT_OK && met_final_link) {
        end_walk(w);
        w->outside = false;
        met_final_link = false;
        status = walk_parts(r, w, &final_link, flags & ~(unsigned)WALK_FOLLOW_FINAL, &p, &met_final_link);
    }
    if (status != ROOT_OK) {
        int error = errno;
        size_t failed_at = w->failed_at;
        end_walk(w);
        w->failed_at = failed_at;
        errno = error;
    }
    return status;
}

/* ---- Owners and attributes ---- */

// The owner and group of a folder.
static int owner_of(fs_handle folder, long *owner, long *group)
{
    struct node_info node;
    if (file_ops.stat_handle(folder, &node) != 0)
        return -1;
    *owner = node.owner;
    *group = node.group;
    return 0;
}

// Gives a file or folder just made the owner of the folder it is in, when we
// run as root.
static int give_folder_owner(fs_handle folder, fs_handle made)
{
    if (!may_give_files_away())
        return 0;
    long owner, group;
    struct node_info node;
    if (owner_of(folder, &owner, &group) != 0 || file_ops.stat_handle(made, &node) != 0)
        return -1;
    if (owner == node.owner && group == node.group)
        return 0;
    return file_ops.set_owner(made, owner, group);
}

// As root, a file of more than one name whose owner is not its folder's may
// be another user's file linked in: never read into a file of ours (its
// bytes would be the folder owner's to read) nor replaced by one that takes
// its owner or mode.
static int foreign_link(fs_handle folder, const struct node_info *file)
{
    if (!may_give_files_away() || file->kind != NODE_FILE || file->links <= 1)
        return ROOT_OK;
    long owner, group;
    if (owner_of(folder, &owner, &group) != 0)
        return ROOT_FAILED;
    return file->owner == owner ? ROOT_OK : ROOT_NOT_OURS;
}

static void state_of(const struct node_info *node, struct file_state *out)
{
    memset(out, 0, sizeof *out);
    switch (node->kind) {
    case NODE_NONE: out->kind = KIND_NONE; break;
    case NODE_FOLDER: out->kind = KIND_FOLDER; break;
    case NODE_FILE: out->kind = KIND_FILE; break;
    default: out->kind = KIND_OTHER; break;
    }
    out->device = node->device;
    out->id = node->id;
    out->size = node->size;
    out->modified = node->modified;
    out->mode = node->mode;
    out->owner = node->owner;
    out->group = node->group;
    out->links = node->links;
}

// A node that stands for the file state says (a file, or nothing).
static void node_of(const struct file_state *state, struct node_info *out)
{
    memset(out, 0, sizeof *out);
    out->kind = state->kind == KIND_FILE ? NODE_FILE : state->kind == KIND_NONE ? NODE_NONE : NODE_OTHER;
    out->device = state->device;
    out->id = state->id;
    out->size = state->size;
    out->modified = state->modified;
    out->mode = state->mode;
    out->owner = state->owner;
    out->group = state->group;
    out->links = state->links;
}

static bool same_node(const struct node_info *a, const struct node_info *b)
{
    if (a->kind != b->kind)
        return false;
    return a->kind == NODE_NONE || (a->device == b->device && a->id == b->id);
}

// Gives the new file what the old one had: its permission bits (never
// set-uid, set-gid or sticky) and, as root, its owner and group when it had
// one name; else, and where there was no file, the folder's owner. *made is
// the new file's state after it, where it was asked for (tell) or needed.
static int take_attributes(fs_handle folder, fs_handle file, const struct node_info *old, unsigned made_mode,
                           bool tell, struct node_info *made)
{
    if ((tell || may_give_files_away()) && file_ops.stat_handle(file, made) != 0)
        return -1;
    bool was_file = old->kind == NODE_FILE;
    if (may_give_files_away()) {
        long owner, group;
        if (was_file && old->links == 1) {
            owner = old->owner;
            group = old->group;
        } else if (owner_of(folder, &owner, &group) != 0) {
            return -1;
        }
        if (made->owner != owner || made->group != group) {
            if (file_ops.set_owner(file, owner, group) != 0)
                return -1;
            made->owner = owner;
            made->group = group;
        }
    }
    // The owner change may clear some bits, so the mode comes second.
    unsigned mode = was_file ? old->mode & 0777 : made_mode;
    if (mode != made_mode) {
        if (file_ops.set_mode(file, mode) != 0)
            return -1;
        made->mode = mode;
    }
    return 0;
}

/* ---- Temporary names and what killed runs left ---- */

// A new file or folder is made under its name, this and six letters or
// digits: a name no user's file plausibly has.
static const char temp_marker[] = ".zw~";
enum { TEMP_RANDOM = 6 };
static_assert(sizeof temp_marker - 1 + TEMP_RANDOM == NEW_FILE_EXTRA_CHARS,
              "a new file's name is the file's and NEW_FILE_EXTRA_CHARS more");

static unsigned random_seed(void)
{
#if defined(_WIN32)
    return (unsigned)GetTickCount() ^ ((unsigned)GetCurrentProcessId() << 16);
#else
    return (unsigned)time(NULL) ^ ((unsigned)getpid() << 16);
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

// A temporary name of ours; of the name name when it is not NULL.
static bool is_temp_name(const char *entry, const char *name)
{
    size_t length = strlen(entry);
    if (length <= NEW_FILE_EXTRA_CHARS)
        return false;
    size_t base = length - NEW_FILE_EXTRA_CHARS;
    if (name && (strlen(name) != base || memcmp(entry, name, base) != 0))
        return false;
    if (memcmp(entry + base, temp_marker, sizeof temp_marker - 1) != 0)
        return false;
    for (const char *c = entry + base + sizeof temp_marker - 1; *c; c++) {
        if (!is_letter_or_digit(*c))
            return false;
    }
    return true;
}

static bool temp_name(const char *name, char *out, size_t size)
{
    char random[TEMP_RANDOM + 1];
    fill_random(random, TEMP_RANDOM);
    int n = snprintf(out, size, "%s%s%s", name, temp_marker, random);
    if (n < 0 || (size_t)n >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

struct leftover_sweep {
    fs_handle folder;
    const char *name;  // whose temporary names go
    bool folders;      // empty folders go, else files of one name
    bool any;          // some temporary name of ours is there
};

static void remove_if_leftover(const char *entry, void *data)
{
    struct leftover_sweep *s = (struct leftover_sweep *)data;
    if (!is_temp_name(entry, NULL))
        return;
    s->any = true;
    if (!is_temp_name(entry, s->name))
        return;
    // Ours only as a regular file of one name (a killed run may have given
    // it the old file's mode and owner already, so those do not tell), or as
    // an empty folder.
    struct node_info node;
    if (file_ops.stat_at(s->folder, entry, &node) != 0)
        return;
    if (s->folders && node.kind == NODE_FOLDER)
        file_ops.remove_folder_at(s->folder, entry);
    else if (!s->folders && node.kind == NODE_FILE && node.links == 1)
        file_ops.remove_at(s->folder, entry);
}

// Removes what killed runs left under temporary names of name in folder:
// only those, never a name that merely looks alike. 0, or -1 when the folder
// cannot be listed.
static int remove_leftovers(struct root *r, fs_handle folder, int cache_index, const char *name, bool folders)
{
    if (cache_index >= 0 && r->cache[cache_index].swept)
        return 0;
    struct leftover_sweep sweep = {folder, name, folders, false};
    if (file_ops.list_at(folder, remove_if_leftover, &sweep) != 0)
        return -1;
    if (cache_index >= 0 && !sweep.any)
        r->cache[cache_index].swept = true;
    return 0;
}

// True when a folder made in the folder in is its owner's already: in is the
// process's own, with the process's group or a group that it hands down.
static bool made_folders_are_owners(fs_handle in)
{
#if defined(_WIN32)
    return true;
#else
    // The process's user and group do not change.
    static const long user = (long)geteuid(), group = (long)getegid();
    struct node_info node;
    return file_ops.stat_handle(in, &node) == 0 && node.owner == user && (node.group == group || (node.mode & 02000));
#endif
}

// Makes the folder name in the folder in. As root, in a folder that is not
// the process's own, it appears already given to the owner of in: made
// under a temporary name, given away, flushed, and renamed into place, so
// that after any kill or failure no folder of ours is root's at a name
// where in is another user's. ROOT_OK, or ROOT_FAILED with errno (EEXIST:
// something of that name stands there now).
static int make_folder(struct root *r, fs_handle in, const char *name)
{
    if (!may_give_files_away() || made_folders_are_owners(in))
        return file_ops.make_folder_at(in, name) == 0 ? ROOT_OK : ROOT_FAILED;
    if (remove_leftovers(r, in, -1, name, true) != 0)
        return ROOT_FAILED;
    char temp[NAME_SIZE + NEW_FILE_EXTRA_CHARS];
    bool made = false;
    for (int attempt = 0; attempt < 100 && !made; attempt++) {
        if (!temp_name(name, temp, sizeof temp))
            return ROOT_FAILED;
        made = file_ops.make_folder_at(in, temp) == 0;
        if (!made && errno != EEXIST)
            return ROOT_FAILED;
    }
    if (!made)
        return ROOT_FAILED;
    fs_handle folder = file_ops.open_at(in, temp, OPEN_FOLDER, 0);
    if (folder == NO_HANDLE) {
        // Reported made and not there: the walk finds it missing.
        return errno == ENOENT ? ROOT_OK : ROOT_FAILED;
    }
    int status = give_folder_owner(in, folder) == 0 && file_ops.sync(folder) == 0 ? ROOT_OK : ROOT_FAILED;
    int error = errno;
    if (file_ops.close(folder) != 0 && status == ROOT_OK) {
        status = ROOT_FAILED;
        error = errno;
    }
    if (status == ROOT_OK && file_ops.rename_at(in, temp, name, false) != 0) {
        status = ROOT_FAILED;
        error = errno;
    }
    if (status != ROOT_OK)
        file_ops.remove_folder_at(in, temp);
    else
        r->wrote = true;
    errno = error;
    return status;
}

// Makes a new file beside the walked name; its handle, or NO_HANDLE.
static fs_handle open_new_file(const struct walk *w, unsigned mode, char (&temp)[NAME_SIZE + NEW_FILE_EXTRA_CHARS])
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!temp_name(w->name, temp, sizeof temp))
            return NO_HANDLE;
        fs_handle file = file_ops.open_at(w->folder, temp, OPEN_NEW, mode);
        if (file != NO_HANDLE || errno != EEXIST)
            return file;
    }
    return NO_HANDLE;
}

static bool refused(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Writes bytes from their byte from on over what the opened file held there
// (its first from bytes are theirs already), cuts it to their size, flushes
// it as flags say, and closes it.
static int rewrite_open_file(fs_handle file, const void *bytes, size_t from, size_t size, int flags,
                             write_step *failed)
{
    int status = ROOT_OK;
    const char *rest = (const char *)bytes + from;
    long written = from == 0 ? file_ops.write(file, rest, size) : file_ops.write_at(file, from, rest, size - from);
    if (size > from && (size_t)written != size - from) {
        *failed = STEP_WRITE;
        status = ROOT_FAILED;
    } else if (file_ops.set_size(file, size) != 0 || ((flags & WRITE_DURABLE) && file_ops.sync(file) != 0)) {
        *failed = STEP_FLUSH;
        status = ROOT_FAILED;
    }
    int error = errno;
    if (file_ops.close(file) != 0 && status == ROOT_OK) {
        *failed = STEP_CLOSE;
        status = ROOT_FAILED;
        error = errno;
    }
    errno = error;
    return status;
}

// Opens the walked file to write it in place, when it is still the file
// expected (and, as_it_was, still of its size and modified time); ROOT_OK and
// *file, or a failure.
static int open_known_file(const struct walk *w, const struct node_info *expected, bool as_it_was, fs_handle *file)
{
    *file = patiently(w->folder, w->name, [&] { return file_ops.open_at(w->folder, w->name, OPEN_UPDATE, 0); });
    if (*file == NO_HANDLE)
        return ROOT_FAILED;
    struct node_info node;
    int status = ROOT_OK;
    if (file_ops.stat_handle(*file, &node) != 0)
        status = ROOT_FAILED;
    else if (!same_node(&node, expected) ||
             (as_it_was && (node.size != expected->size || node.modified != expected->modified)))
        status = ROOT_CHANGED;
    if (status != ROOT_OK) {
        int error = errno;
        file_ops.close(*file);
        *file = NO_HANDLE;
        errno = error;
    }
    return status;
}

// True when the walked name still holds what the walk found there.
static int still_there(const struct walk *w, const struct node_info *old)
{
    struct node_info now;
    if (file_ops.stat_at(w->folder, w->name, &now) != 0)
        return ROOT_FAILED;
    return same_node(&now, old) ? ROOT_OK : ROOT_CHANGED;
}

// The folder part of name (up to and including its last "/").
static size_t folder_length(const char *name)
{
    size_t length = strlen(name);
    while (length > 0 && !is_separator(name[length - 1]))
        length--;
    return length;
}

// Refuses every change below a root opened to look.
static bool may_change(const struct root *r)
{
    if (r->use != ROOT_TO_LOOK)
        return true;
    errno = EROFS;
    return false;
}

// A walk to a name that the call changes: refused (EROFS) below a root opened to look.
static int walk_to_change(struct root *r, const char *name, unsigned flags, struct walk *w)
{
    return may_change(r) ? walk(r, name, flags, w) : ROOT_FAILED;
}

/* ---- Public operations ---- */

int root_open(const char *path, root_use use, struct root **out)
{
    *out = NULL;
    struct root *r = (struct root *)calloc(1, sizeof *r);
    if (!r)
        return ROOT_NO_MEMORY;
    int n = snprintf(r->path, sizeof r->path, "%s", path ? path : "");
    struct node_info node;
    r->handle = n >= 0 && (size_t)n < sizeof r->path ? file_ops.open_root(r->path) : NO_HANDLE;
    if (r->handle != NO_HANDLE && file_ops.stat_handle(r->handle, &node) != 0) {
        file_ops.close(r->handle);
        r->handle = NO_HANDLE;
    }
    if (r->handle == NO_HANDLE) {
        int error = errno;
        free(r);
        errno = error;
        return ROOT_NO_ROOT;
    }
    r->use = use;
    r->lock = NO_HANDLE;
    r->identity.device = node.device;
    r->identity.id = node.id;
    *out = r;
    return ROOT_OK;
}

void root_close(struct root *r)
{
    if (!r)
        return;
    for (int i = 0; i < r->closer_count; i++)
        r->closers[i].done(r, r->closers[i].data);
    for (int i = 0; i < r->cached; i++) {
        if (r->cache[i].handle != NO_HANDLE)
            file_ops.close(r->cache[i].handle);
    }
    // The run's files onto the disk together, once, as it ends.
    if (r->wrote && r->use == ROOT_TO_WRITE)
        file_ops.sync_all(r->handle);
    if (r->lock != NO_HANDLE)
        file_ops.close(r->lock);
    file_ops.close(r->handle);
    free(r);
}

const char *root_path(const struct root *r)
{
    return r->path;
}

int root_lock(struct root *r)
{
    if (!may_change(r))
        return ROOT_FAILED;
    if (r->locked)
        return ROOT_OK;
    fs_handle lock = NO_HANDLE;
    if (file_ops.lock_folder(r->handle, &lock) != 0)
        return errno == EBUSY ? ROOT_BUSY : ROOT_FAILED;
    r->locked = true;
    r->lock = lock;
    return ROOT_OK;
}

int root_sync(struct root *r)
{
    if (!may_change(r))
        return ROOT_FAILED;
    return file_ops.sync_all(r->handle) == 0 ? ROOT_OK : ROOT_FAILED;
}

struct root_identity root_identity_of(const struct root *r)
{
    return r->identity;
}

bool root_is_at(const struct root *r, const char *path)
{
    fs_handle folder = file_ops.open_root(path);
    if (folder == NO_HANDLE)
        return false;
    struct node_info node;
    bool same = file_ops.stat_handle(folder, &node) == 0 && node.device == r->identity.device &&
                node.id == r->identity.id;
    file_ops.close(folder);
    return same;
}

int root_at_close(struct root *r, void (*done)(struct root *root, void *data), void *data)
{
    if (r->closer_count >= CLOSERS)
        return -1;
    r->closers[r->closer_count].done = done;
    r->closers[r->closer_count].data = data;
    r->closer_count++;
    return 0;
}

bool same_file(const struct file_state *a, const struct file_state *b)
{
    return a->kind == b->kind && a->device == b->device && a->id == b->id;
}

static unsigned look_walk(unsigned look)
{
    return WALK_FOLLOW_FINAL | ((look & LOOK_OUTSIDE) ? WALK_OUTSIDE : 0);
}

int root_stat(struct root *r, const char *name, unsigned look, struct file_state *out)
{
    memset(out, 0, sizeof *out);
    struct walk w;
    int walked = walk(r, name, look_walk(look), &w);
    if (walked == ROOT_MISSING)
        return ROOT_OK;  // a folder on the way is missing: so is the name
    if (walked != ROOT_OK)
        return walked;
    state_of(&w.node, out);
    end_walk(&w);
    return ROOT_OK;
}

// Opens the walked name for reading when it is a regular file: its handle,
// or NO_HANDLE and *status.
static fs_handle open_walked_file(struct walk *w, int *status)
{
    switch (w->node.kind) {
    case NODE_FILE: break;
    case NODE_NONE: *status = ROOT_MISSING; return NO_HANDLE;
    case NODE_FOLDER: *status = ROOT_IS_FOLDER; return NO_HANDLE;
    default: *status = ROOT_NOT_REGULAR; return NO_HANDLE;
    }
    fs_handle file = file_ops.open_at(w->folder, w->name, OPEN_READ, 0);
    if (file == NO_HANDLE && is_in_use(errno))
        note_in_use(w->folder, w->name);
    if (file == NO_HANDLE)
        *status = errno == EISDIR ? ROOT_IS_FOLDER : errno == EINVAL ? ROOT_NOT_REGULAR : ROOT_FAILED;
    else
        *status = ROOT_OK;
    return file;
}

bool root_file_opens(struct root *r, const char *name, unsigned look)
{
    struct walk w;
    if (walk(r, name, look_walk(look), &w) != ROOT_OK)
        return false;
    int status;
    fs_handle file = open_walked_file(&w, &status);
    end_walk(&w);
    if (file == NO_HANDLE)
        return false;
    file_ops.close(file);
    return true;
}

FILE *root_open_stream(struct root *r, const char *name, unsigned look, struct file_state *state, int *status)
{
    struct walk w;
    *status = walk(r, name, look_walk(look), &w);
    if (*status != ROOT_OK)
        return NULL;
    fs_handle file = open_walked_file(&w, status);
    end_walk(&w);
    if (file == NO_HANDLE)
        return NULL;
    struct node_info node;
    if (file_ops.stat_handle(file, &node) != 0) {
        *status = ROOT_FAILED;
        file_ops.close(file);
        return NULL;
    }
    if (state)
        state_of(&node, state);
#if defined(_WIN32)
    int fd = _open_osfhandle(file, _O_RDONLY | _O_BINARY);
    FILE *stream = fd >= 0 ? _fdopen(fd, "rb") : NULL;
    if (!stream && fd >= 0)
        _close(fd);
    else if (fd < 0)
        file_ops.close(file);
#else
    FILE *stream = fdopen((int)file, "rb");
    if (!stream)
        file_ops.close(file);
#endif
    *status = stream ? ROOT_OK : ROOT_FAILED;
    return stream;
}

int root_read_file(struct root *r, const char *name, struct file_bytes *out)
{
    return root_read_file_with_room(r, name, 0, out);
}

int root_read_file_with_room(struct root *r, const char *name, size_t room, struct file_bytes *out)
{
    memset(out, 0, sizeof *out);
    struct walk w;
    int status = walk(r, name, WALK_FOLLOW_FINAL, &w);
    if (status != ROOT_OK)
        return status;
    fs_handle file = open_walked_file(&w, &status);
    struct node_info node;
    if (file != NO_HANDLE) {
        // What is read, and its attributes, come from the one descriptor.
        if (file_ops.stat_handle(file, &node) != 0)
            status = ROOT_FAILED;
        else if (node.kind != NODE_FILE)
            status = ROOT_NOT_REGULAR;
        else
            status = foreign_link(w.folder, &node);
    }
    end_walk(&w);
    if (status == ROOT_OK) {
        state_of(&node, &out->state);
        out->size = (size_t)node.size;
        out->bytes = node.size < (uint64_t)(SIZE_MAX - room)
                         ? (unsigned char *)malloc((size_t)node.size + room + 1)
                         : NULL;
        if (!out->bytes)
            status = ROOT_NO_MEMORY;
        else if ((uint64_t)file_ops.read(file, out->bytes, (size_t)node.size) != node.size)
            status = ROOT_SHORT_READ;
    }
    if (file != NO_HANDLE) {
        int error = errno;
        file_ops.close(file);
        errno = error;
    }
    if (status != ROOT_OK) {
        size_t needed = status == ROOT_NO_MEMORY ? out->size : 0;
        free_file_bytes(out);
        out->size = needed;
    }
    return status;
}

void free_file_bytes(struct file_bytes *file)
{
    free(file->bytes);
    memset(file, 0, sizeof *file);
}

static int walk_folders(struct root *r, const char *name, unsigned flags, size_t *failed_at)
{
    *failed_at = 0;
    if ((flags & WALK_MAKE_FOLDERS) && !may_change(r))
        return ROOT_FAILED;
    struct walk w;
    int walked = walk(r, name, WALK_FOLDER | flags, &w);
    if (walked == ROOT_OK)
        end_walk(&w);
    else
        *failed_at = w.failed_at;
    return walked;
}

int root_make_folders(struct root *r, const char *name, size_t *failed_at)
{
    return walk_folders(r, name, WALK_MAKE_FOLDERS, failed_at);
}

int root_find_folders(struct root *r, const char *name, size_t *failed_at)
{
    return walk_folders(r, name, 0, failed_at);
}

// Flushes the changed names of the walked folder onto the disk: the folder
// itself, or where the system flushes no folder that is held to read
// (Windows), the file now at the walked name, which on NTFS writes the
// volume's log up to its own change, the folder's changes before it among them.
static int flush_names(struct walk *w)
{
    if (file_ops.sync(w->folder) == 0)
        return 0;
    if (errno != EACCES && errno != EBADF && errno != EPERM && errno != EINVAL)
        return -1;
    fs_handle file = patiently(w->folder, w->name, [&] { return file_ops.open_at(w->folder, w->name, OPEN_UPDATE, 0); });
    if (file == NO_HANDLE)
        return -1;
    int synced = file_ops.sync(file);
    int error = errno;
    if (file_ops.close(file) != 0 && synced == 0)
        return -1;
    errno = error;
    return synced;
}

// Puts from (a name in the walked folder) in the walked name's place and
// keeps old, the file that stood there, under kept: the two swap names in
// one step (kept is from), or where the system swaps no names, old gets a
// new temporary name (a hard link) just before from is renamed over it.
// Where the system has neither, old goes and kept is "". A kept file is
// flushed out of its place as flags say, before it is ever written into.
// ROOT_OK, ROOT_CHANGED (the name held a file other than old, and nothing
// moved), or ROOT_FAILED with errno.
static int replace_keeping(struct walk *w, const char *from, const struct node_info *old, int flags,
                           char (&kept)[NAME_SIZE + NEW_FILE_EXTRA_CHARS])
{
    kept[0] = '\0';
    fs_handle folder = w->folder;
    if (patiently(folder, w->name, [&] { return file_ops.exchange_at(folder, from, w->name); }) == 0) {
        snprintf(kept, sizeof kept, "%s", from);
        return (flags & WRITE_DURABLE) && flush_names(w) != 0 ? ROOT_FAILED : ROOT_OK;
    }
    if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
        return ROOT_FAILED;
    char link[NAME_SIZE + NEW_FILE_EXTRA_CHARS];
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; attempt++) {
        if (!temp_name(w->name, link, sizeof link))
            return ROOT_FAILED;
        linked = patiently(folder, w->name, [&] { return file_ops.link_at(folder, w->name, link); }) == 0;
        // Held throughout: the rename would meet the same hold.
        if (!linked && is_in_use(errno))
            return ROOT_FAILED;
        // Any other refusal: a file system without hard links (FAT, a share).
        if (!linked && errno != EEXIST)
            break;
    }
    if (linked) {
        struct node_info now;
        int status = ROOT_OK;
        if (file_ops.stat_at(folder, link, &now) != 0)
            status = ROOT_FAILED;
        else if (!same_node(&now, old))
            status = ROOT_CHANGED;  // a file swapped in at the name meanwhile
        if (status != ROOT_OK) {
            int error = errno;
            file_ops.remove_at(folder, link);
            errno = error;
            return status;
        }
    }
    if (patiently(folder, w->name, [&] { return file_ops.rename_at(folder, from, w->name, true); }) != 0) {
        if (linked) {
            int error = errno;
            file_ops.remove_at(folder, link);
            errno = error;
        }
        return ROOT_FAILED;
    }
    if (!linked)
        return ROOT_OK;
    snprintf(kept, sizeof kept, "%s", link);
    return (flags & WRITE_DURABLE) && flush_names(w) != 0 ? ROOT_FAILED : ROOT_OK;
}

// The new file temp, written, in the walked name's place: the old one kept
// beside it where flags ask and the system can, else renamed over. A
// root_status, with errno on a failure.
static int put_in_place(struct walk *w, const char *temp, const struct node_info *old, int flags,
                        char (&kept)[NAME_SIZE + NEW_FILE_EXTRA_CHARS])
{
    kept[0] = '\0';
    if ((flags & WRITE_KEEP_OLD) && old->kind == NODE_FILE)
        return replace_keeping(w, temp, old, flags, kept);
    if (patiently(w->folder, w->name,
                  [&] { return file_ops.rename_at(w->folder, temp, w->name, old->kind != NODE_NONE); }) == 0)
        return ROOT_OK;
    return old->kind == NODE_NONE && errno == EEXIST ? ROOT_CHANGED : ROOT_FAILED;
}

// root_write_file, the new file taking its attributes from like_state
// instead of the old file's where it is given.
static int write_file(struct root *r, const char *name, const void *bytes, size_t size, int flags,
                      const struct file_state *old_read, const struct file_state *like_state,
                      struct write_outcome *out)
{
    memset(out, 0, sizeof *out);
    out->failed = STEP_OPEN;
    struct walk w;
    int status = walk_to_change(r, name, WALK_FOLLOW_FINAL | WALK_KEEP_FINAL_LINK, &w);
    if (status != ROOT_OK)
        return status;
    fs_handle folder = w.folder;
    struct node_info old = w.node;
    if (old_read) {
        // Only the file the caller read is replaced, or nothing.
        node_of(old_read, &old);
        if (w.node.kind != NODE_NONE && !same_node(&w.node, &old))
            status = ROOT_CHANGED;
        if (w.node.kind == NODE_NONE)
            old = w.node;
    }
    if (status != ROOT_OK) {
    } else if (old.kind == NODE_FOLDER || w.name[0] == '\0') {
        status = ROOT_IS_FOLDER;
    } else if (old.kind == NODE_OTHER) {
        status = ROOT_NOT_REGULAR;
    } else if (old.kind == NODE_FILE) {
        status = foreign_link(folder, &old);
        // A file its owner made read-only is never replaced behind their back.
        if (status == ROOT_OK && !file_ops.may_write_at(folder, w.name))
            status = ROOT_FAILED;
    }
    if (status == ROOT_OK && remove_leftovers(r, folder, w.cache_index, w.name, false) != 0)
        status = ROOT_FAILED;
    if (status != ROOT_OK) {
        return end_walk_keeping_errno(&w, status);
    }

    // The attributes come from the old file, or from the one the caller names.
    struct node_info like = old;
    if (like_state) {
        node_of(like_state, &like);
        like.kind = NODE_FILE;
    }
    // Never wider than the old file while it is being written.
    unsigned mode = like.kind == NODE_FILE ? like.mode & 0777 : 0666;
    unsigned made_mode = mode & ~creation_mask();
    char temp[NAME_SIZE + NEW_FILE_EXTRA_CHARS];
    fs_handle file = open_new_file(&w, mode, temp);
    if (file == NO_HANDLE) {
        bool in_place = (flags & WRITE_IN_PLACE_WHEN_REFUSED) && refused(errno) && old.kind == NODE_FILE &&
                        old.links == 1;
        status = ROOT_FAILED;
        if (in_place) {
            status = open_known_file(&w, &old, false, &file);
            if (status == ROOT_OK)
                status = rewrite_open_file(file, bytes, 0, size, flags, &out->failed);
        }
        if (status == ROOT_OK) {
            r->wrote = true;
            state_of(&old, &out->made);
        }
        return end_walk_keeping_errno(&w, status);
    }
    r->wrote = true;
    struct node_info made;
    memset(&made, 0, sizeof made);
    if ((size_t)file_ops.write(file, bytes, size) != size) {
        out->failed = STEP_WRITE;
        status = ROOT_FAILED;
    } else if (take_attributes(folder, file, &like, made_mode, (flags & WRITE_STATE) != 0, &made) != 0) {
        out->failed = STEP_FINISH;
        status = ROOT_FAILED;
    } else if ((flags & WRITE_DURABLE) && file_ops.sync(file) != 0) {
        out->failed = STEP_FLUSH;
        status = ROOT_FAILED;
    }
    int error = errno;
    if (file_ops.close(file) != 0 && status == ROOT_OK) {
        out->failed = STEP_CLOSE;
        status = ROOT_FAILED;
        error = errno;
    }
    // The name still holds the file whose attributes were taken (where there
    // was none, the rename itself refuses one that came meanwhile).
    if (status == ROOT_OK && old.kind != NODE_NONE) {
        status = still_there(&w, &old);
        if (status != ROOT_OK) {
            out->failed = STEP_REPLACE;
            error = errno;
        }
    }
    char kept[NAME_SIZE + NEW_FILE_EXTRA_CHARS] = "";
    if (status == ROOT_OK) {
        status = put_in_place(&w, temp, &old, flags, kept);
        if (status != ROOT_OK) {
            out->failed = STEP_REPLACE;
            error = errno;
        }
    }
    if (status != ROOT_OK) {
        file_ops.remove_at(folder, temp);
    } else {
        state_of(&made, &out->made);
        if (kept[0])
            snprintf(out->kept_old, sizeof out->kept_old, "%.*s%s", (int)folder_length(name), name, kept);
    }
    end_walk(&w);
    errno = error;
    return status;
}

int root_write_file(struct root *r, const char *name, const void *bytes, size_t size, int flags,
                    const struct file_state *old_read, struct write_outcome *out)
{
    return write_file(r, name, bytes, size, flags, old_read, NULL, out);
}

int root_write_file_like(struct root *r, const char *name, const void *bytes, size_t size, int flags,
                         const struct file_state *like, struct write_outcome *out)
{
    return write_file(r, name, bytes, size, flags, NULL, like, out);
}

int root_rewrite_file(struct root *r, const char *name, const struct file_state *was, const void *bytes,
                      size_t from, size_t size, int flags, write_step *failed)
{
    *failed = STEP_OPEN;
    if (from > size) {
        errno = EINVAL;
        return ROOT_FAILED;
    }
    struct walk w;
    int status = walk_to_change(r, name, 0, &w);
    if (status != ROOT_OK)
        return status;
    struct node_info expected;
    node_of(was, &expected);
    fs_handle file = NO_HANDLE;
    // Bytes kept from the file must still be the ones it had.
    status = same_node(&w.node, &expected) ? open_known_file(&w, &expected, from > 0, &file) : ROOT_CHANGED;
    if (status == ROOT_OK) {
        r->wrote = true;
        status = rewrite_open_file(file, bytes, from, size, flags, failed);
    }
    return end_walk_keeping_errno(&w, status);
}

int root_swap_in(struct root *r, const char *spare, const char *name, const struct file_state *was, int flags,
                 char (&kept)[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1])
{
    kept[0] = '\0';
    size_t folder = folder_length(name);
    if (folder_length(spare) != folder || strncmp(spare, name, folder) != 0) {
        errno = EXDEV;
        return ROOT_FAILED;
    }
    struct walk w;
    int status = walk_to_change(r, name, 0, &w);
    if (status != ROOT_OK)
        return status;
    struct node_info expected;
    node_of(was, &expected);
    char kept_name[NAME_SIZE + NEW_FILE_EXTRA_CHARS];
    if (w.name[0] == '\0' || spare[folder] == '\0') {
        errno = EINVAL;
        status = ROOT_FAILED;
    } else if (w.node.kind != NODE_FILE || !same_node(&w.node, &expected)) {
        status = ROOT_CHANGED;
    } else {
        r->wrote = true;
        status = replace_keeping(&w, spare + folder, &w.node, flags, kept_name);
        if (status == ROOT_OK && kept_name[0])
            snprintf(kept, sizeof kept, "%.*s%s", (int)folder, name, kept_name);
    }
    return end_walk_keeping_errno(&w, status);
}

int root_remove_file(struct root *r, const char *name, const struct file_state *was)
{
    struct walk w;
    int status = walk_to_change(r, name, 0, &w);
    if (status != ROOT_OK)
        return status;
    struct node_info expected;
    if (w.node.kind == NODE_NONE || w.node.kind == NODE_FOLDER || w.name[0] == '\0') {
        status = ROOT_MISSING;
    } else if (was && (node_of(was, &expected), !same_node(&w.node, &expected))) {
        status = ROOT_CHANGED;
    } else if (patiently(w.folder, w.name, [&] { return file_ops.remove_at(w.folder, w.name); }) != 0) {
        status = ROOT_FAILED;
    } else {
        r->wrote = true;
    }
    return end_walk_keeping_errno(&w, status);
}

// name without a final "/", into out; false when it does not fit or is empty.
static bool without_final_slash(const char *name, char (&out)[MAX_PATH_BYTES + 1])
{
    size_t length = strlen(name);
    while (length > 0 && is_separator(name[length - 1]))
        length--;
    if (length == 0 || length >= sizeof out) {
        errno = length == 0 ? EINVAL : ENAMETOOLONG;
        return false;
    }
    snprintf(out, sizeof out, "%.*s", (int)length, name);
    return true;
}

int root_remove_folder(struct root *r, const char *name)
{
    char plain[MAX_PATH_BYTES + 1];
    if (!without_final_slash(name, plain))
        return ROOT_FAILED;
    struct walk w;
    int status = walk_to_change(r, plain, 0, &w);
    if (status != ROOT_OK)
        return status;
    if (w.node.kind == NODE_NONE) {
        status = ROOT_MISSING;
    } else if (w.node.kind != NODE_FOLDER || w.name[0] == '\0') {
        status = ROOT_CHANGED;
    } else {
        char key[MAX_PATH_BYTES + 2];
        snprintf(key, sizeof key, "%s/", plain);
        forget_folders(r, key);
        if (file_ops.remove_folder_at(w.folder, w.name) != 0) {
            if (errno == EEXIST)
                errno = ENOTEMPTY;
            status = ROOT_FAILED;
        } else {
            r->wrote = true;
        }
    }
    return end_walk_keeping_errno(&w, status);
}

int root_remove_leftovers(struct root *r, const char *name)
{
    char plain[MAX_PATH_BYTES + 1];
    if (!without_final_slash(name, plain))
        return ROOT_FAILED;
    size_t folder = folder_length(plain);
    char folder_name[MAX_PATH_BYTES + 1];
    snprintf(folder_name, sizeof folder_name, "%.*s", (int)folder, plain);
    struct walk w;
    int status = walk_to_change(r, folder_name, WALK_FOLDER, &w);
    if (status == ROOT_MISSING)
        return ROOT_OK;
    if (status != ROOT_OK)
        return status;
    struct leftover_sweep sweep = {w.folder, plain + folder, false, false};
    status = file_ops.list_at(w.folder, remove_if_leftover, &sweep) == 0 ? ROOT_OK : ROOT_FAILED;
    sweep.folders = true;
    if (status == ROOT_OK && file_ops.list_at(w.folder, remove_if_leftover, &sweep) != 0)
        status = ROOT_FAILED;
    if (sweep.any)
        r->wrote = true;
    return end_walk_keeping_errno(&w, status);
}

size_t root_temporary_base(const char *entry)
{
    return is_temp_name(entry, NULL) ? strlen(entry) - NEW_FILE_EXTRA_CHARS : 0;
}

int root_list_folder(struct root *r, const char *name, void (*each)(const char *entry, void *data), void *data)
{
    struct walk w;
    int status = walk(r, name, WALK_FOLDER, &w);
    if (status != ROOT_OK)
        return status;
    status = file_ops.list_at(w.folder, each, data) == 0 ? ROOT_OK : ROOT_FAILED;
    return end_walk_keeping_errno(&w, status);
}

const char *root_in_use(void)
{
    return in_use_met ? in_use_path : NULL;
}
