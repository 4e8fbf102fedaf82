#include "payload/root.h"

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

#include "payload/file_ops.h"
#include "payload/limits.h"

/* ---- Roots ---- */

enum {
    CACHE_SIZE = 128,      // folders a held root keeps open
    REAL_PATH_SIZE = 4096,
    MAX_DEPTH = 64,        // folders one walk holds at once
    MAX_LINKS = 40,        // links one walk follows
    // The longest link target followed, and the longest component (NTFS's
    // 255 characters), in the program's UTF-8 with a terminator.
    TARGET_SIZE = 1023 * PATH_CHAR_BYTES + 1,
    NAME_SIZE = 255 * PATH_CHAR_BYTES + 1,
    ROOT_TEXT_SIZE = 1024, // the longest root text with its terminator
};
static_assert((int)ROOT_TEXT_SIZE > (int)MAX_PATH_BYTES, "a root text holds the longest path");

// A folder below the root, kept open by its name for the rest of a hold.
struct cached_folder {
    char name[MAX_PATH_BYTES + 1];  // below the root, ending in "/"
    fs_handle handle;
    bool cleaned;  // what killed runs left in it is gone
};

// The spare of a file written again and again during a hold.
enum spare_state {
    SPARE_NONE,     // the file is not this hold's yet
    SPARE_OURS,     // the file at the name was written by this hold
    SPARE_READY,    // and the spare holds the version before it
    SPARE_RENAMES,  // the system swaps no names: every write is a new file
};

struct spare {
    bool used;
    char name[MAX_PATH_BYTES + 1];  // the file's name below the root
    char file[NAME_SIZE + NEW_FILE_EXTRA_CHARS];  // the spare's name in the file's folder
    uint64_t device, id;  // which file the spare is
    uint64_t current_device, current_id;  // which file this hold last put at the name
    spare_state state;
};

enum { SPARE_SLOTS = 4 };

struct root {
    char text[ROOT_TEXT_SIZE];
    fs_handle handle;
    int holds;
    int real_known;  // 0 not asked yet, 1 known, -1 the system cannot tell
    char real[REAL_PATH_SIZE];
    struct cached_folder *cache;  // NULL for a root of one call
    int cached;
    int next_evicted;
    bool wrote;
    struct spare spares[SPARE_SLOTS];  // in a held root only
};

static struct cached_folder held_cache[CACHE_SIZE];
static struct root held = {"", NO_HANDLE, 0, 0, "", held_cache, 0, 0, false, {}};

static void forget_folders(struct root *r)
{
    for (int i = 0; i < r->cached; i++)
        file_ops.close(r->cache[i].handle);
    r->cached = 0;
    r->next_evicted = 0;
}

// flush: the run's files onto the disk together, once, as it ends.
static void close_root(struct root *r, bool flush)
{
    if (r->cache)
        forget_folders(r);
    if (r->handle != NO_HANDLE) {
        if (flush && r->wrote)
            file_ops.sync_all(r->handle);
        file_ops.close(r->handle);
    }
    r->handle = NO_HANDLE;
    r->wrote = false;
    r->real_known = 0;
}

static bool open_root(struct root *r, const char *text)
{
    int n = snprintf(r->text, sizeof r->text, "%s", text);
    if (n < 0 || (size_t)n >= sizeof r->text)
        return false;
    r->handle = file_ops.open_root(text);
    r->real_known = 0;
    r->wrote = false;
    return r->handle != NO_HANDLE;
}

// The held root when its text is text, else one opened for a single call.
class root_use {
public:
    explicit root_use(const char *text)
    {
        if (held.holds > 0 && strcmp(held.text, text) == 0) {
            r_ = &held;
            return;
        }
        memset(&own_, 0, sizeof own_);
        own_.handle = NO_HANDLE;
        r_ = &own_;
        if (!open_root(&own_, text))
            r_ = NULL;
    }
    ~root_use()
    {
        if (r_ == &own_)
            close_root(&own_, false);
    }
    root_use(const root_use &) = delete;
    root_use &operator=(const root_use &) = delete;
    struct root *get() { return r_; }

private:
    struct root own_;
    struct root *r_;
};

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

static bool is_absolute(const char *path)
{
#if defined(_WIN32)
    return (path[0] && path[1] == ':') || (path[0] == '/' && path[1] == '/');
#else
    return path[0] == '/';
#endif
}

// A component the system takes as one name: no separator, and on Windows no
// stream or drive part.
static bool plain_component(const char *name)
{
#if defined(_WIN32)
    return strchr(name, ':') == NULL;
#else
    (void)name;
    return true;
#endif
}

// The part of an absolute link target below the root: "" for the root itself,
// NULL when it lies outside or the root's own real path is not known.
static const char *inside_part(struct root *r, const char *target)
{
    if (r->real_known == 0)
        r->real_known = file_ops.real_path(r->handle, r->real, sizeof r->real) ? 1 : -1;
    if (r->real_known < 0)
        return NULL;
    size_t length = strlen(r->real);
    // The file system's own root is "/" (or "C:/"): everything lies in it.
    if (length > 0 && r->real[length - 1] == '/')
        return same_text(target, r->real, length) ? target + length : NULL;
    if (!same_text(target, r->real, length))
        return NULL;
    if (target[length] == '\0')
        return target + length;
    return is_separator(target[length]) ? target + length + 1 : NULL;
}

/* ---- Walking ---- */

// The folders a walk holds, from where it started to where it is.
struct chain {
    fs_handle handle[MAX_DEPTH];
    bool owned[MAX_DEPTH];
    int depth;       // handle[depth] is the folder the walk is in
    bool from_root;  // handle[0] is the root; else a folder of the cache
    int links;       // links followed so far
};

// Walk results beyond the root_status values: ".." below a cached start,
// so the walk must begin again at the root.
enum { WALK_RESTART = -100 };

static void start_chain(struct chain *c, fs_handle start, bool from_root)
{
    c->handle[0] = start;
    c->owned[0] = false;
    c->depth = 0;
    c->from_root = from_root;
    c->links = 0;
}

static void release_chain(struct chain *c)
{
    for (int i = 0; i <= c->depth; i++) {
        if (c->owned[i])
            file_ops.close(c->handle[i]);
    }
    c->depth = 0;
    c->owned[0] = false;
}

static fs_handle chain_top(const struct chain *c)
{
    return c->handle[c->depth];
}

static void push(struct chain *c, fs_handle handle)
{
    c->depth++;
    c->handle[c->depth] = handle;
    c->owned[c->depth] = true;
}

static void pop(struct chain *c)
{
    if (c->owned[c->depth])
        file_ops.close(c->handle[c->depth]);
    c->depth--;
}

// Back to the root alone, for a link whose target is absolute.
static void back_to_root(struct root *r, struct chain *c)
{
    release_chain(c);
    start_chain(c, r->handle, true);
}

// Gives a folder or file just made the owner of the folder it is in, when
// that is another user's and we run as root.
static int give_folder_owner(fs_handle folder, fs_handle made)
{
    if (!may_give_files_away())
        return 0;
    struct node_info parent, node;
    if (file_ops.stat_handle(folder, &parent) != 0 || file_ops.stat_handle(made, &node) != 0)
        return -1;
    if (parent.owner == node.owner && parent.group == node.group)
        return 0;
    return file_ops.set_owner(made, parent.owner, parent.group);
}

static int enter_path(struct root *r, struct chain *c, const char *path, bool make);

// Follows the link name in the chain's folder: its target is walked from
// there, or from the root when it is absolute and lies inside.
static int follow_link(struct root *r, struct chain *c, const char *name)
{
    if (++c->links > MAX_LINKS) {
        errno = ELOOP;
        return ROOT_FAILED;
    }
    char target[TARGET_SIZE];
    if (file_ops.read_link_at(chain_top(c), name, target, sizeof target) < 0)
        return ROOT_FAILED;
    if (!is_absolute(target))
        return enter_path(r, c, target, false);
    const char *below = inside_part(r, target);
    if (!below)
        return ROOT_OUTSIDE;
    back_to_root(r, c);
    return enter_path(r, c, below, false);
}

// Enters one folder component: "." stays, ".." goes up (never above the
// root), a missing folder is made when make is set, and a link is followed
// while it stays inside. Only folders are ever entered.
static int enter(struct root *r, struct chain *c, const char *name, bool make)
{
    if (name[0] == '\0' || strcmp(name, ".") == 0)
        return ROOT_OK;
    if (strcmp(name, "..") == 0) {
        if (c->depth > 0) {
            pop(c);
            return ROOT_OK;
        }
        return c->from_root ? (int)ROOT_OUTSIDE : (int)WALK_RESTART;
    }
    if (c->depth + 1 >= MAX_DEPTH || !plain_component(name)) {
        errno = ENAMETOOLONG;
        return ROOT_FAILED;
    }
    // A name that changes between two looks (a racing user) is looked at again.
    for (int attempt = 0; attempt < 3; attempt++) {
        fs_handle folder = file_ops.open_at(chain_top(c), name, OPEN_FOLDER, 0);
        if (folder != NO_HANDLE) {
            push(c, folder);
            return ROOT_OK;
        }
        struct node_info node;
        if (file_ops.stat_at(chain_top(c), name, &node) != 0)
            return ROOT_FAILED;
        switch (node.kind) {
        case NODE_NONE:
            if (!make)
                return ROOT_MISSING;
            // The working folder is used as it is; nothing is made in it.
            if (r->text[0] == '\0')
                return ROOT_NO_ROOT;
            if (file_ops.make_folder_at(chain_top(c), name) != 0) {
                if (errno == EEXIST)
                    continue;
                return ROOT_FAILED;
            }
            folder = file_ops.open_at(chain_top(c), name, OPEN_FOLDER, 0);
            if (folder == NO_HANDLE) {
                if (errno == ENOENT)
                    return ROOT_NOT_MADE;
                continue;  // something else stands there now
            }
            if (give_folder_owner(chain_top(c), folder) != 0) {
                file_ops.close(folder);
                return ROOT_FAILED;
            }
            push(c, folder);
            return ROOT_OK;
        case NODE_LINK: {
            int followed = follow_link(r, c, name);
            // Folders are never made through a link.
            return make && followed == ROOT_MISSING ? (int)ROOT_FAILED : followed;
        }
        case NODE_FOLDER:
            continue;  // opened a moment ago by someone else's rename, or not ours to enter
        default:
            errno = ENOTDIR;
            return ROOT_FAILED;
        }
    }
    return ROOT_FAILED;
}

// Enters every component of path in turn.
static int enter_path(struct root *r, struct chain *c, const char *path, bool make)
{
    char name[NAME_SIZE];
    const char *at = path;
    while (*at) {
        const char *end = at;
        while (*end && !is_separator(*end))
            end++;
        size_t length = (size_t)(end - at);
        if (length >= sizeof name) {
            errno = ENAMETOOLONG;
            return ROOT_FAILED;
        }
        memcpy(name, at, length);
        name[length] = '\0';
        int entered = enter(r, c, name, make);
        if (entered != ROOT_OK)
            return entered;
        at = *end ? end + 1 : end;
    }
    return ROOT_OK;
}

static bool has_dot_component(const char *path, size_t length)
{
    size_t start = 0;
    for (size_t i = 0; i <= length; i++) {
        if (i < length && !is_separator(path[i]))
            continue;
        size_t n = i - start;
        if ((n == 1 && path[start] == '.') || (n == 2 && path[start] == '.' && path[start + 1] == '.'))
            return true;
        start = i + 1;
    }
    return false;
}

static int find_cached(struct root *r, const char *folder, size_t length)
{
    if (!r->cache)
        return -1;
    for (int i = 0; i < r->cached; i++) {
        if (strlen(r->cache[i].name) == length && memcmp(r->cache[i].name, folder, length) == 0)
            return i;
    }
    return -1;
}

// Keeps handle open under the name folder (length characters, ending in
// "/"); the cache owns it from here on. Its index, or -1 when not kept.
static int keep_folder(struct root *r, const char *folder, size_t length, fs_handle handle)
{
    if (!r->cache || length >= sizeof r->cache[0].name)
        return -1;
    int slot;
    if (r->cached < CACHE_SIZE) {
        slot = r->cached++;
    } else {
        slot = r->next_evicted;
        r->next_evicted = (r->next_evicted + 1) % CACHE_SIZE;
        file_ops.close(r->cache[slot].handle);
    }
    memcpy(r->cache[slot].name, folder, length);
    r->cache[slot].name[length] = '\0';
    r->cache[slot].handle = handle;
    r->cache[slot].cleaned = false;
    return slot;
}

// The walk of a folder path from the root, level by level, attributing a
// failure to the level of folder at which it happened.
static int walk_levels(struct root *r, struct chain *c, const char *folder, size_t length, size_t start_at,
                       bool make, size_t *failed_at)
{
    char name[NAME_SIZE];
    size_t at = start_at;
    while (at < length) {
        size_t end = at;
        while (end < length && !is_separator(folder[end]))
            end++;
        if (end - at >= sizeof name) {
            *failed_at = end < length ? end + 1 : end;
            errno = ENAMETOOLONG;
            return ROOT_FAILED;
        }
        memcpy(name, folder + at, end - at);
        name[end - at] = '\0';
        int entered = enter(r, c, name, make);
        if (entered != ROOT_OK) {
            *failed_at = end < length ? end + 1 : end;
            return entered;
        }
        at = end < length ? end + 1 : end;
    }
    return ROOT_OK;
}

// Where a folder path (length characters of folder, ending in "/" or empty)
// leads: the handle of that folder, held by the cache or by the chain. The
// cache and a one-call open beneath the root come first; the component walk
// decides wherever they cannot.
struct folder_walk {
    struct chain chain;
    int cache_index;  // the folder's entry in the cache, or -1
};

static int walk_folder(struct root *r, const char *folder, size_t length, bool make, struct folder_walk *w,
                       size_t *failed_at)
{
    size_t ignored;
    if (!failed_at)
        failed_at = &ignored;
    *failed_at = 0;
    w->cache_index = -1;
    start_chain(&w->chain, r->handle, true);
    if (length == 0)
        return ROOT_OK;
    bool plain = !has_dot_component(folder, length);
    int cached = plain ? find_cached(r, folder, length) : -1;
    if (cached >= 0) {
        start_chain(&w->chain, r->cache[cached].handle, false);
        w->cache_index = cached;
        return ROOT_OK;
    }
    if (plain && length < MAX_PATH_BYTES + 1) {
        char path[MAX_PATH_BYTES + 1];
        memcpy(path, folder, length);
        path[length] = '\0';
        fs_handle handle = file_ops.open_beneath(r->handle, path, OPEN_FOLDER);
        if (handle != NO_HANDLE) {
            int kept = keep_folder(r, folder, length, handle);
            if (kept >= 0) {
                start_chain(&w->chain, handle, false);
                w->cache_index = kept;
            } else {
                push(&w->chain, handle);
            }
            return ROOT_OK;
        }
    }
    // From the deepest folder on the way that the cache holds, else the root.
    size_t start_at = 0;
    if (plain && r->cache) {
        for (size_t i = length - 1; i > 0; i--) {
            if (!is_separator(folder[i - 1]))
                continue;
            int found = find_cached(r, folder, i);
            if (found >= 0) {
                start_chain(&w->chain, r->cache[found].handle, false);
                start_at = i;
                break;
            }
        }
    }
    int walked = walk_levels(r, &w->chain, folder, length, start_at, make, failed_at);
    if (walked == WALK_RESTART) {
        release_chain(&w->chain);
        start_chain(&w->chain, r->handle, true);
        walked = walk_levels(r, &w->chain, folder, length, 0, make, failed_at);
    }
    if (walked != ROOT_OK) {
        release_chain(&w->chain);
        return walked;
    }
    // A plain walk's last folder is kept for the next name in it.
    if (plain && w->chain.depth > 0 && w->chain.owned[w->chain.depth]) {
        int kept = keep_folder(r, folder, length, chain_top(&w->chain));
        if (kept >= 0) {
            w->chain.owned[w->chain.depth] = false;
            w->cache_index = kept;
        }
    }
    return ROOT_OK;
}

static void end_folder_walk(struct folder_walk *w)
{
    release_chain(&w->chain);
}

// Where a name leads: its folder held, its last component and what stands
// there. A last component that is a link is followed while it stays inside
// and leads to something; otherwise the walk stops at the link itself
// (follow_out says whether that is a refusal).
struct name_walk {
    struct folder_walk folder;
    char name[NAME_SIZE];
    struct node_info node;
};

enum final_links { FINAL_KEEP, FINAL_FOLLOW, FINAL_FOLLOW_OR_KEEP };

// Splits name into its folder part and last component.
static size_t folder_length(const char *name)
{
    size_t length = strlen(name);
    while (length > 0 && !is_separator(name[length - 1]))
        length--;
    return length;
}

static int follow_final(struct root *r, struct name_walk *w, const char *name);

static int walk_name(struct root *r, const char *name, final_links links, struct name_walk *w)
{
    size_t folder = folder_length(name);
    const char *last = name + folder;
    if (strlen(last) >= sizeof w->name) {
        errno = ENAMETOOLONG;
        return ROOT_FAILED;
    }
    snprintf(w->name, sizeof w->name, "%s", last);
    if (!plain_component(w->name) || strcmp(w->name, "..") == 0 || strcmp(w->name, ".") == 0) {
        errno = EINVAL;
        return ROOT_FAILED;
    }
    int walked = walk_folder(r, name, folder, false, &w->folder, NULL);
    if (walked != ROOT_OK)
        return walked;
    if (w->name[0] == '\0') {
        memset(&w->node, 0, sizeof w->node);
        w->node.kind = NODE_FOLDER;
        return ROOT_OK;
    }
    if (file_ops.stat_at(chain_top(&w->folder.chain), w->name, &w->node) != 0) {
        end_folder_walk(&w->folder);
        return ROOT_FAILED;
    }
    if (w->node.kind != NODE_LINK || links == FINAL_KEEP)
        return ROOT_OK;
    int followed = follow_final(r, w, name);
    if (followed == ROOT_OK || links == FINAL_FOLLOW) {
        if (followed != ROOT_OK)
            end_folder_walk(&w->folder);
        return followed;
    }
    return ROOT_OK;  // the link itself, in its folder
}

// A name's walk below the root of a call: ROOT_NO_ROOT when that did not open.
static int walk_in(root_use &use, const char *name, final_links links, struct name_walk *w)
{
    return use.get() ? walk_name(use.get(), name, links, w) : ROOT_NO_ROOT;
}

// Follows the last component's links from a walk of its folder that holds
// every level (so that ".." in a target goes where it should); on success w
// names the final target, else w is left at the link.
static int follow_final(struct root *r, struct name_walk *w, const char *name)
{
    struct folder_walk full;
    full.cache_index = -1;
    start_chain(&full.chain, r->handle, true);
    size_t ignored;
    int walked = walk_levels(r, &full.chain, name, folder_length(name), 0, false, &ignored);
    char last[NAME_SIZE];
    snprintf(last, sizeof last, "%s", w->name);
    struct node_info node = w->node;
    while (walked == ROOT_OK && node.kind == NODE_LINK) {
        if (++full.chain.links > MAX_LINKS) {
            errno = ELOOP;
            walked = ROOT_FAILED;
            break;
        }
        char target[TARGET_SIZE];
        if (file_ops.read_link_at(chain_top(&full.chain), last, target, sizeof target) < 0) {
            walked = ROOT_FAILED;
            break;
        }
        const char *rest = target;
        if (is_absolute(target)) {
            rest = inside_part(r, target);
            if (!rest) {
                walked = ROOT_OUTSIDE;
                break;
            }
            back_to_root(r, &full.chain);
        }
        size_t folder = folder_length(rest);
        char folder_part[TARGET_SIZE];
        memcpy(folder_part, rest, folder);
        folder_part[folder] = '\0';
        walked = enter_path(r, &full.chain, folder_part, false);
        if (walked != ROOT_OK)
            break;
        snprintf(last, sizeof last, "%s", rest + folder);
        if (last[0] == '\0' || strcmp(last, "..") == 0 || strcmp(last, ".") == 0) {
            // A target naming a folder by "." or "..": enter it and look at it whole.
            walked = enter(r, &full.chain, last[0] ? last : ".", false);
            if (walked == ROOT_OK) {
                memset(&node, 0, sizeof node);
                node.kind = NODE_FOLDER;
                last[0] = '\0';
            }
            break;
        }
        if (file_ops.stat_at(chain_top(&full.chain), last, &node) != 0)
            walked = ROOT_FAILED;
        else if (node.kind == NODE_NONE)
            walked = ROOT_MISSING;  // a link to nothing
    }
    if (walked == WALK_RESTART)
        walked = ROOT_FAILED;  // cannot happen from the root
    if (walked != ROOT_OK) {
        release_chain(&full.chain);
        return walked;
    }
    end_folder_walk(&w->folder);
    w->folder = full;
    snprintf(w->name, sizeof w->name, "%s", last);
    w->node = node;
    return ROOT_OK;
}

static void end_name_walk(struct name_walk *w)
{
    end_folder_walk(&w->folder);
}

static fs_handle walked_folder(struct name_walk *w)
{
    return chain_top(&w->folder.chain);
}

/* ---- New files and what killed runs left ---- */

static const char new_infix[] = ".zw";
enum { NEW_RANDOM = 6 };
static_assert(sizeof new_infix - 1 + NEW_RANDOM == NEW_FILE_EXTRA_CHARS,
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

static bool is_letter_or_digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A name of ours for a new file: another name, ".zw" and six letters or digits.
static bool is_new_file_name(const char *entry)
{
    size_t length = strlen(entry);
    if (length <= NEW_FILE_EXTRA_CHARS)
        return false;
    const char *infix = entry + length - NEW_FILE_EXTRA_CHARS;
    if (memcmp(infix, new_infix, sizeof new_infix - 1) != 0)
        return false;
    for (const char *c = infix + sizeof new_infix - 1; *c; c++) {
        if (!is_letter_or_digit(*c))
            return false;
    }
    return true;
}

struct leftover_search {
    struct root *r;
    fs_handle folder;
};

static bool is_spare_file(const struct root *r, const char *entry)
{
    for (const struct spare &spare : r->spares) {
        if (spare.used && spare.state == SPARE_READY && strcmp(spare.file, entry) == 0)
            return true;
    }
    return false;
}

static void remove_if_leftover(const char *entry, void *data)
{
    struct leftover_search *search = (struct leftover_search *)data;
    // This hold's own spare is no leftover.
    if (!is_new_file_name(entry) || is_spare_file(search->r, entry))
        return;
    // Ours only when it is a regular file of one name: a killed run may have
    // given it the old file's mode and owner already, so those do not tell.
    struct node_info node;
    if (file_ops.stat_at(search->folder, entry, &node) == 0 && node.kind == NODE_FILE && node.links == 1)
        file_ops.remove_at(search->folder, entry);
}

// Removes the new files that killed runs left in the folder, once per hold.
static void remove_leftovers(struct root *r, struct name_walk *w)
{
    int index = w->folder.cache_index;
    if (index >= 0 && r->cache[index].cleaned)
        return;
    struct leftover_search search = {r, walked_folder(w)};
    file_ops.list_at(search.folder, remove_if_leftover, &search);
    if (index >= 0)
        r->cache[index].cleaned = true;
}

// Makes a new file beside name in the walked folder; its handle, or NO_HANDLE.
static fs_handle open_new_file(struct name_walk *w, unsigned mode, char (&temp)[NAME_SIZE + NEW_FILE_EXTRA_CHARS])
{
    for (int attempt = 0; attempt < 100; attempt++) {
        char random[NEW_RANDOM + 1];
        fill_random(random, NEW_RANDOM);
        int n = snprintf(temp, sizeof temp, "%s%s%s", w->name, new_infix, random);
        if (n < 0 || (size_t)n >= sizeof temp) {
            errno = ENAMETOOLONG;
            return NO_HANDLE;
        }
        fs_handle file = file_ops.open_at(walked_folder(w), temp, OPEN_NEW, mode);
        if (file != NO_HANDLE || errno != EEXIST)
            return file;
    }
    return NO_HANDLE;
}

// Gives the new file what the old one had (or, when there was none, the
// folder's owner as root).
static int take_attributes(fs_handle folder, fs_handle file, const struct node_info *old, unsigned made_mode)
{
    if (old->kind != NODE_FILE)
        return give_folder_owner(folder, file);
    if (may_give_files_away()) {
        struct node_info now;
        if (file_ops.stat_handle(file, &now) != 0)
            return -1;
        if ((now.owner != old->owner || now.group != old->group) &&
            file_ops.set_owner(file, old->owner, old->group) != 0)
            return -1;
    }
    // The owner change may clear some bits, so the mode comes second.
    if (made_mode != old->mode && file_ops.set_mode(file, old->mode) != 0)
        return -1;
    return 0;
}

static bool refused(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The old file written in place, where its folder takes no new file.
// Writes bytes over what the opened file held, cut to their size and
// flushed as flags say, and closes it.
static int rewrite_open_file(fs_handle file, const void *bytes, size_t size, int flags, write_step *failed)
{
    int status = ROOT_OK;
    if ((size_t)file_ops.write(file, bytes, size) != size) {
        *failed = STEP_WRITE;
        status = ROOT_FAILED;
    } else if (file_ops.set_size(file, size) != 0 || ((flags & WRITE_DURABLE) && file_ops.sync(file) != 0)) {
        *failed = STEP_FLUSH;
        status = ROOT_FAILED;
    }
    if (file_ops.close(file) != 0 && status == ROOT_OK) {
        *failed = STEP_CLOSE;
        status = ROOT_FAILED;
    }
    return status;
}

static int write_in_place(struct name_walk *w, const void *bytes, size_t size, int flags, write_step *failed)
{
    fs_handle file = file_ops.open_at(walked_folder(w), w->name, OPEN_UPDATE, 0);
    if (file == NO_HANDLE) {
        *failed = STEP_OPEN;
        return ROOT_FAILED;
    }
    return rewrite_open_file(file, bytes, size, flags, failed);
}

/* ---- Spares ---- */

// The spare of name in the held root, given a slot when it has none; NULL
// in a root of one call, or when every slot is taken.
static struct spare *spare_of(struct root *r, const char *name)
{
    if (r != &held || strlen(name) >= sizeof r->spares[0].name)
        return NULL;
    for (struct spare &spare : r->spares) {
        if (spare.used && strcmp(spare.name, name) == 0)
            return &spare;
    }
    for (struct spare &spare : r->spares) {
        if (!spare.used) {
            memset(&spare, 0, sizeof spare);
            spare.used = true;
            snprintf(spare.name, sizeof spare.name, "%s", name);
            return &spare;
        }
    }
    return NULL;
}

// True when the walked name still holds the file that this hold put there last.
static bool holds_our_last(const struct name_walk *w, const struct spare *spare)
{
    return w->node.kind == NODE_FILE && w->node.device == spare->current_device && w->node.id == spare->current_id;
}

// Rewrites the spare in place with bytes, flushed, and swaps it into the
// file's place: ROOT_OK, or a failure with *failed. 1 when the spare (or the
// file at the name) is no longer the file of ours it was: then nothing was
// written.
static int rewrite_spare(struct name_walk *w, struct spare *spare, const void *bytes, size_t size, int flags,
                         write_step *failed)
{
    if (!holds_our_last(w, spare))
        return 1;
    fs_handle folder = walked_folder(w);
    fs_handle file = file_ops.open_at(folder, spare->file, OPEN_UPDATE, 0);
    if (file == NO_HANDLE)
        return 1;
    struct node_info node;
    if (file_ops.stat_handle(file, &node) != 0 || node.device != spare->device || node.id != spare->id) {
        file_ops.close(file);
        return 1;
    }
    int status = rewrite_open_file(file, bytes, size, flags, failed);
    if (status == ROOT_OK && file_ops.exchange_at(folder, spare->file, w->name) != 0) {
        *failed = STEP_REPLACE;
        status = ROOT_FAILED;
    }
    // The swap on the disk before the next write goes into the file that
    // the name held until now.
    if (status == ROOT_OK && (flags & WRITE_DURABLE) && file_ops.sync(folder) != 0) {
        *failed = STEP_FLUSH;
        status = ROOT_FAILED;
    }
    if (status == ROOT_OK) {
        spare->device = spare->current_device;
        spare->id = spare->current_id;
        spare->current_device = node.device;
        spare->current_id = node.id;
    }
    return status;
}

// Puts the new file temp (which is made) in the place of the walked name:
// swapped with it when the name holds this hold's own earlier version, which
// then becomes the spare; renamed over it otherwise. 0, or -1 with errno.
static int put_in_place(struct name_walk *w, const char *temp, const struct node_info *made, struct spare *spare,
                        int flags)
{
    fs_handle folder = walked_folder(w);
    if (spare && spare->state == SPARE_OURS && holds_our_last(w, spare)) {
        if (file_ops.exchange_at(folder, temp, w->name) == 0) {
            // The swap on the disk before the spare is ever written into.
            if ((flags & WRITE_DURABLE) && file_ops.sync(folder) != 0)
                return -1;
            snprintf(spare->file, sizeof spare->file, "%s", temp);
            spare->device = spare->current_device;
            spare->id = spare->current_id;
            spare->current_device = made->device;
            spare->current_id = made->id;
            spare->state = SPARE_READY;
            return 0;
        }
        if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        spare->state = SPARE_RENAMES;
    }
    if (file_ops.rename_at(folder, temp, w->name) != 0)
        return -1;
    if (spare && spare->state != SPARE_RENAMES) {
        // The user's file went; the name holds ours from here on.
        spare->state = SPARE_OURS;
        spare->current_device = made->device;
        spare->current_id = made->id;
    }
    return 0;
}

// Removes the hold's spares, each only while it is still the file of ours it was.
static void remove_spares(struct root *r)
{
    for (struct spare &spare : r->spares) {
        if (spare.used && spare.state == SPARE_READY) {
            struct folder_walk w;
            if (walk_folder(r, spare.name, folder_length(spare.name), false, &w, NULL) == ROOT_OK) {
                struct node_info node;
                fs_handle folder = chain_top(&w.chain);
                if (file_ops.stat_at(folder, spare.file, &node) == 0 && node.kind == NODE_FILE &&
                    node.device == spare.device && node.id == spare.id && file_ops.remove_at(folder, spare.file) == 0)
                    r->wrote = true;
                end_folder_walk(&w);
            }
        }
        spare.used = false;
    }
}

/* ---- Public operations ---- */

int hold_root(const char *root)
{
    if (held.holds > 0) {
        if (strcmp(held.text, root) != 0)
            return -1;
        held.holds++;
        return 0;
    }
    if (!open_root(&held, root)) {
        held.handle = NO_HANDLE;
        return -1;
    }
    held.holds = 1;
    return 0;
}

void release_root(const char *root)
{
    if (held.holds == 0 || strcmp(held.text, root) != 0)
        return;
    if (--held.holds == 0) {
        remove_spares(&held);
        close_root(&held, true);
    }
}

bool root_held(const char *root)
{
    return held.holds > 0 && strcmp(held.text, root) == 0;
}

int root_file_identity(const char *root, const char *name, struct file_identity *out)
{
    memset(out, 0, sizeof *out);
    root_use use(root);
    struct name_walk w;
    int walked = walk_in(use, name, FINAL_FOLLOW, &w);
    if (walked != ROOT_OK)
        return walked;
    int status = w.node.kind == NODE_FILE ? ROOT_OK : w.node.kind == NODE_NONE ? ROOT_MISSING : ROOT_NOT_REGULAR;
    out->device = w.node.device;
    out->id = w.node.id;
    out->size = w.node.size;
    out->modified = w.node.modified;
    end_name_walk(&w);
    return status;
}

int root_kind_of(const char *root, const char *name)
{
    root_use use(root);
    struct name_walk w;
    int walked = walk_in(use, name, FINAL_FOLLOW, &w);
    if (walked == ROOT_MISSING)
        return KIND_NONE;
    if (walked != ROOT_OK)
        return walked;
    node_kind kind = w.node.kind;
    end_name_walk(&w);
    switch (kind) {
    case NODE_NONE: return KIND_NONE;
    case NODE_FOLDER: return KIND_FOLDER;
    case NODE_FILE: return KIND_FILE;
    default: return KIND_OTHER;
    }
}

int root_make_folders(const char *root, const char *name, size_t *failed_at)
{
    *failed_at = 0;
    root_use use(root);
    struct root *r = use.get();
    if (!r)
        return ROOT_NO_ROOT;
    struct folder_walk w;
    int walked = walk_folder(r, name, folder_length(name), true, &w, failed_at);
    if (walked == ROOT_OK)
        end_folder_walk(&w);
    return walked;
}

int root_write_file(const char *root, const char *name, const void *bytes, size_t size, int flags,
                    write_step *failed)
{
    *failed = STEP_OPEN;
    root_use use(root);
    struct name_walk w;
    int walked = walk_in(use, name, FINAL_FOLLOW_OR_KEEP, &w);
    if (walked != ROOT_OK)
        return walked;
    struct root *r = use.get();
    struct node_info old = w.node;
    int status = ROOT_OK;
    if (old.kind == NODE_FOLDER || w.name[0] == '\0')
        status = ROOT_IS_FOLDER;
    else if (old.kind == NODE_OTHER)
        status = ROOT_NOT_REGULAR;
    // A file its owner made read-only is never replaced behind their back.
    else if (old.kind == NODE_FILE && !file_ops.may_write_at(walked_folder(&w), w.name))
        status = ROOT_FAILED;
    if (status != ROOT_OK) {
        end_name_walk(&w);
        return status;
    }
    remove_leftovers(r, &w);

    struct spare *spare = (flags & WRITE_REPEATED) ? spare_of(r, name) : NULL;
    if (spare && spare->state == SPARE_READY) {
        status = rewrite_spare(&w, spare, bytes, size, flags, failed);
        if (status != 1) {
            if (status == ROOT_OK)
                r->wrote = true;
            end_name_walk(&w);
            return status;
        }
        // Someone else's file now, at the name or the spare's: a new file
        // renamed into place, as the first time; the spare is left for a
        // later run to judge.
        spare->state = SPARE_NONE;
        status = ROOT_OK;
    }

    // Never wider than the old file while it is being written.
    unsigned mode = old.kind == NODE_FILE ? old.mode & 0777 : 0666;
    unsigned made_mode = mode & ~creation_mask();
    char temp[NAME_SIZE + NEW_FILE_EXTRA_CHARS];
    fs_handle file = open_new_file(&w, mode, temp);
    if (file == NO_HANDLE) {
        bool in_place = (flags & WRITE_IN_PLACE_WHEN_REFUSED) && refused(errno) && old.kind == NODE_FILE &&
                        old.links == 1;
        status = in_place ? write_in_place(&w, bytes, size, flags, failed) : ROOT_FAILED;
        if (status == ROOT_OK)
            r->wrote = true;
        end_name_walk(&w);
        return status;
    }
    fs_handle folder = walked_folder(&w);
    if ((size_t)file_ops.write(file, bytes, size) != size) {
        *failed = STEP_WRITE;
        status = ROOT_FAILED;
    } else if (take_attributes(folder, file, &old, made_mode) != 0) {
        *failed = STEP_FINISH;
        status = ROOT_FAILED;
    } else if ((flags & WRITE_DURABLE) && file_ops.sync(file) != 0) {
        *failed = STEP_FLUSH;
        status = ROOT_FAILED;
    }
    // Which file it is, for a spare to know it again.
    struct node_info made;
    memset(&made, 0, sizeof made);
    if (spare && status == ROOT_OK && file_ops.stat_handle(file, &made) != 0) {
        *failed = STEP_FINISH;
        status = ROOT_FAILED;
    }
    if (file_ops.close(file) != 0 && status == ROOT_OK) {
        *failed = STEP_CLOSE;
        status = ROOT_FAILED;
    }
    if (status == ROOT_OK && put_in_place(&w, temp, &made, spare, flags) != 0) {
        *failed = STEP_REPLACE;
        status = ROOT_FAILED;
    }
    if (status != ROOT_OK) {
        int error = errno;
        file_ops.remove_at(folder, temp);
        errno = error;
    } else {
        r->wrote = true;
    }
    end_name_walk(&w);
    return status;
}

int root_read_file(const char *root, const char *name, struct file_bytes *out)
{
    memset(out, 0, sizeof *out);
    root_use use(root);
    struct name_walk w;
    int walked = walk_in(use, name, FINAL_FOLLOW, &w);
    if (walked != ROOT_OK)
        return walked;
    node_kind kind = w.node.kind;
    fs_handle file = kind == NODE_FILE ? file_ops.open_at(walked_folder(&w), w.name, OPEN_READ, 0) : NO_HANDLE;
    end_name_walk(&w);
    if (kind == NODE_NONE)
        return ROOT_MISSING;
    if (kind == NODE_FOLDER)
        return ROOT_IS_FOLDER;
    if (kind != NODE_FILE)
        return ROOT_NOT_REGULAR;
    if (file == NO_HANDLE)
        return errno == EISDIR ? ROOT_IS_FOLDER : errno == EINVAL ? ROOT_NOT_REGULAR : ROOT_FAILED;
    struct node_info node;
    int status = ROOT_SHORT_READ;
    if (file_ops.stat_handle(file, &node) == 0 && node.kind == NODE_FILE) {
        out->size = (size_t)node.size;
        out->bytes = node.size < (uint64_t)SIZE_MAX ? (unsigned char *)malloc((size_t)node.size + 1) : NULL;
        if (!out->bytes)
            status = ROOT_NO_MEMORY;
        else if ((uint64_t)file_ops.read(file, out->bytes, (size_t)node.size) == node.size)
            status = ROOT_OK;
        out->modified = node.modified;
    }
    file_ops.close(file);
    if (status != ROOT_OK) {
        size_t needed = out->size;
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

bool root_file_opens(const char *root, const char *name)
{
    root_use use(root);
    struct name_walk w;
    if (walk_in(use, name, FINAL_FOLLOW, &w) != ROOT_OK)
        return false;
    fs_handle file = w.node.kind == NODE_FILE ? file_ops.open_at(walked_folder(&w), w.name, OPEN_READ, 0)
                                              : NO_HANDLE;
    end_name_walk(&w);
    if (file == NO_HANDLE)
        return false;
    file_ops.close(file);
    return true;
}

FILE *root_open_stream(const char *root, const char *name, int *status)
{
    root_use use(root);
    struct name_walk w;
    *status = walk_in(use, name, FINAL_FOLLOW, &w);
    if (*status != ROOT_OK)
        return NULL;
    node_kind kind = w.node.kind;
    fs_handle file = kind == NODE_FILE ? file_ops.open_at(walked_folder(&w), w.name, OPEN_READ, 0) : NO_HANDLE;
    end_name_walk(&w);
    *status = kind == NODE_NONE ? ROOT_MISSING : kind == NODE_FOLDER ? ROOT_IS_FOLDER : ROOT_NOT_REGULAR;
    if (file == NO_HANDLE) {
        if (kind == NODE_FILE)
            *status = ROOT_FAILED;
        return NULL;
    }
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

int root_remove_file(const char *root, const char *name)
{
    root_use use(root);
    struct name_walk w;
    int walked = walk_in(use, name, FINAL_KEEP, &w);
    if (walked != ROOT_OK)
        return walked;
    int status = ROOT_OK;
    if (w.node.kind == NODE_NONE || w.node.kind == NODE_FOLDER || w.name[0] == '\0')
        status = ROOT_MISSING;
    else if (file_ops.remove_at(walked_folder(&w), w.name) != 0)
        status = ROOT_FAILED;
    else
        use.get()->wrote = true;
    end_name_walk(&w);
    return status;
}

int root_list_folder(const char *root, const char *name, void (*each)(const char *entry, void *data), void *data)
{
    root_use use(root);
    struct root *r = use.get();
    if (!r)
        return ROOT_NO_ROOT;
    struct folder_walk w;
    int walked = walk_folder(r, name, strlen(name), false, &w, NULL);
    if (walked != ROOT_OK)
        return walked;
    int listed = file_ops.list_at(chain_top(&w.chain), each, data) == 0 ? ROOT_OK : ROOT_FAILED;
    end_folder_walk(&w);
    return listed;
}
