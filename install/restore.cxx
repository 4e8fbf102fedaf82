#include "install/restore.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zip.h>

#include "arduino/location.h"
#include "install/board_list.h"
#include "install/install_inputs.h"
#include "install/originals.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "files/in_use.h"
#include "base/limits.h"
#include "base/message.h"
#include "files/root.h"

/* ---- What the restore did, or would do ---- */

enum done_effect { GONE, GIVEN_BACK, CLEANED };

// A name that the restore removed, gave back or cleaned (or, previewing,
// would): what a preview reads there afterwards.
struct done_name {
    char name[MAX_PATH_BYTES + 2];
    done_effect effect;
    unsigned id;  // GIVEN_BACK: the kept original
};

struct folder_to_remove {
    char name[MAX_PATH_BYTES + 2];  // ending in "/"
    bool recorded;                  // made by an install, as the record says
};

struct restorer {
    const struct install_inputs *in;
    struct root *root;
    bool preview;
    restore_report report;
    void *data;
    struct restore_summary *summary;
    struct install_record record;
    char board_list[256 + 16];
    char archive[256];
    int list_index;  // the payload entry of the release's board list, or -1
    struct done_name *done;
    int done_count, done_capacity;
    struct folder_to_remove *folders;
    int folder_count, folder_capacity;
    char why[160];
};

static void tell(struct restorer *r, restore_action action, const char *name, const char *why)
{
    r->summary->of[action]++;
    struct restore_step step = {action, name, why};
    if (r->report)
        r->report(&step, r->data);
}

static int no_memory(void)
{
    set_failure_message("Unable to allocate memory for the restore.");
    return -1;
}

static int mark(struct restorer *r, const char *name, done_effect effect, unsigned id)
{
    if (r->done_count == r->done_capacity) {
        int capacity = r->done_capacity ? r->done_capacity * 2 : 256;
        struct done_name *done = (struct done_name *)realloc(r->done, (size_t)capacity * sizeof *done);
        if (!done)
            return no_memory();
        r->done = done;
        r->done_capacity = capacity;
    }
    struct done_name *d = &r->done[r->done_count++];
    snprintf(d->name, sizeof d->name, "%s", name);
    d->effect = effect;
    d->id = id;
    return 0;
}

static const struct done_name *find_done(const struct restorer *r, const char *name)
{
    for (int i = r->done_count - 1; i >= 0; i--) {
        if (strcmp(r->done[i].name, name) == 0)
            return &r->done[i];
    }
    return NULL;
}

static int add_folder(struct restorer *r, const char *name, bool recorded)
{
    for (int i = 0; i < r->folder_count; i++) {
        if (strcmp(r->folders[i].name, name) == 0) {
            r->folders[i].recorded |= recorded;
            return 0;
        }
    }
    if (r->folder_count == r->folder_capacity) {
        int capacity = r->folder_capacity ? r->folder_capacity * 2 : 64;
        struct folder_to_remove *folders =
            (struct folder_to_remove *)realloc(r->folders, (size_t)capacity * sizeof *folders);
        if (!folders)
            return no_memory();
        r->folders = folders;
        r->folder_capacity = capacity;
    }
    struct folder_to_remove *f = &r->folders[r->folder_count++];
    snprintf(f->name, sizeof f->name, "%s", name);
    f->recorded = recorded;
    return 0;
}

// What is at name now, or, previewing, after what the restore would do so far.
static int read_now(struct restorer *r, const char *name, struct file_bytes *out)
{
    const struct done_name *done = r->preview ? find_done(r, name) : NULL;
    if (done && done->effect == GONE) {
        memset(out, 0, sizeof *out);
        return ROOT_MISSING;
    }
    if (done && done->effect == GIVEN_BACK) {
        char kept[64];
        kept_original_name(done->id, kept);
        return root_read_file(r->root, kept, out);
    }
    return root_read_file(r->root, name, out);
}

// Why a file that does not read cannot be judged; NULL for a failure of the system.
static const char *unread_reason(int status)
{
    switch (status) {
    case ROOT_OUTSIDE: return "it leads outside the folder";
    case ROOT_NOT_REGULAR: return "it is not a regular file";
    case ROOT_IS_FOLDER: return "a folder stands there";
    case ROOT_NOT_OURS: return "it has other names, and another owner than its folder";
    default: return NULL;
    }
}

/* ---- Acts ---- */

// Removes what a killed run left beside name under a temporary name of ours.
// A folder that cannot be listed stops the restore: what it left would keep
// a folder of ours from going once the record that names it is gone.
static int sweep(struct restorer *r, const char *name)
{
    if (r->preview || root_remove_leftovers(r->root, name) != ROOT_FAILED || errno == ENOTDIR || errno == ENOENT)
        return 0;
    set_failure_message("Unable to list the folder of \"%s\".", name);
    return -1;
}

// The end of a step that wrote or removed name (status, ROOT_OK when it only
// would): a file changed meanwhile is left, a failure is "Unable to VERB
// \"NAME\".", and what was done is marked and told.
static int step_done(struct restorer *r, const char *name, int status, const char *verb, done_effect effect,
                     unsigned id, restore_action action, const char *why)
{
    if (status == ROOT_CHANGED) {
        tell(r, RESTORE_LEFT, name, "it changed while the restore ran");
        return 0;
    }
    if (status != ROOT_OK) {
        set_failure_message("Unable to %s \"%s\".", verb, name);
        return -1;
    }
    if (mark(r, name, effect, id) < 0)
        return -1;
    tell(r, action, name, why);
    return 0;
}

static int remove_ours(struct restorer *r, const char *name, const struct file_state *was, const char *why)
{
    int removed = r->preview ? ROOT_OK : root_remove_file(r->root, name, was);
    if (removed == ROOT_MISSING)
        return 0;
    return step_done(r, name, removed, "delete", GONE, 0, RESTORE_REMOVED, why);
}

// Puts kept original line->id back at its name, in the place of now (NULL
// where nothing is there).
static int give_back(struct restorer *r, const struct record_line *line, const struct file_state *now)
{
    char kept[64];
    kept_original_name(line->id, kept);
    struct file_bytes original;
    int read = root_read_file(r->root, kept, &original);
    if (read != ROOT_OK || original.size != line->size || crc_of(original.bytes, original.size) != line->crc) {
        if (read == ROOT_OK)
            free_file_bytes(&original);
        if (read != ROOT_OK && read != ROOT_MISSING && !unread_reason(read)) {
            set_failure_message("Unable to read \"%s\", the kept original of \"%s\".", kept, line->name);
            return -1;
        }
        tell(r, RESTORE_LEFT, line->name, "its kept original is gone or not as it was kept");
        return 0;
    }
    int status = ROOT_OK;
    if (!r->preview) {
        struct write_outcome outcome;
        // In the place of the installer's file, with its mode and owner,
        // which it took from the original; else the kept copy's, which are the original's.
        status = now ? root_write_file(r->root, line->name, original.bytes, original.size, 0, now, &outcome)
                     : root_write_file_like(r->root, line->name, original.bytes, original.size, 0, &original.state,
                                            &outcome);
    }
    free_file_bytes(&original);
    return step_done(r, line->name, status, "give back the original of", GIVEN_BACK, line->id, RESTORE_GIVEN_BACK,
                     "");
}

// The board list without its Zorvik lines, and without the menu titles and
// empty lines that our lists brought along at its end.
static int strip_list(struct restorer *r, const struct file_bytes *list, unsigned char **out, size_t *out_size)
{
    if (board_list_without_zorvik(list->bytes, list->size, out, out_size) < 0)
        return -1;
    if (r->list_index < 0)
        return 0;
    unsigned char *group;
    size_t group_size;
    if (board_list_without_zorvik(payload_data[r->list_index], payload_sizes[r->list_index], &group, &group_size) < 0)
        return 0;
    while (group_size > 0 && *out_size >= group_size &&
           memcmp(*out + *out_size - group_size, group, group_size) == 0)
        *out_size -= group_size;
    free(group);
    return 0;
}

// Takes the Zorvik lines out of the board list, and removes it where only
// they were in it and no list was there before the installs.
static int clean_list(struct restorer *r, const char *name, const struct file_bytes *now, bool may_remove,
                      const char *why)
{
    unsigned char *kept;
    size_t size;
    if (strip_list(r, now, &kept, &size) < 0)
        return -1;
    if (size == 0 && may_remove) {
        free(kept);
        return remove_ours(r, name, &now->state, why);
    }
    int status = ROOT_OK;
    if (!r->preview) {
        struct write_outcome outcome;
        status = root_write_file(r->root, name, kept, size, 0, &now->state, &outcome);
    }
    free(kept);
    return step_done(r, name, status, "write", CLEANED, 0, RESTORE_CLEANED, why);
}

/* ---- The class archive ---- */

static zip_t *open_bytes(const struct file_bytes *file)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(file->bytes, file->size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : NULL;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

static bool member_of(zip_t *archive, zip_uint64_t index, zip_stat_t *st)
{
    return zip_stat_index(archive, index, 0, st) == 0 && (st->valid & ZIP_STAT_NAME) && (st->valid & ZIP_STAT_CRC) &&
           (st->valid & ZIP_STAT_SIZE);
}

// 1 when every member of the archive now is the original's or one that an
// install put in, and no member of the original is missing; 0 when not; 1
// too where the kept original is gone (giving it back says so); -1 and a
// message when the kept original cannot be read.
static int archive_as_installed(struct restorer *r, const struct file_bytes *now, const struct record_line *kept_line)
{
    char kept[64];
    kept_original_name(kept_line->id, kept);
    struct file_bytes original;
    int read = root_read_file(r->root, kept, &original);
    if (read == ROOT_MISSING || (read != ROOT_OK && unread_reason(read)))
        return 1;
    if (read != ROOT_OK) {
        set_failure_message("Unable to read \"%s\", the kept original of \"%s\".", kept, kept_line->name);
        return -1;
    }
    zip_t *before = open_bytes(&original);
    zip_t *after = open_bytes(now);
    bool same = before && after;
    zip_int64_t count = same ? zip_get_num_entries(after, 0) : 0;
    for (zip_int64_t i = 0; same && i < count; i++) {
        zip_stat_t st, was;
        same = member_of(after, (zip_uint64_t)i, &st);
        if (!same)
            break;
        zip_int64_t at = zip_name_locate(before, st.name, 0);
        bool original_member = at >= 0 && member_of(before, (zip_uint64_t)at, &was) && was.crc == st.crc &&
                               was.size == st.size;
        same = original_member || record_holds_bytes(&r->record, RECORD_MEMBER, st.name, st.crc, st.size);
    }
    count = same ? zip_get_num_entries(before, 0) : 0;
    for (zip_int64_t i = 0; same && i < count; i++) {
        zip_stat_t was;
        same = member_of(before, (zip_uint64_t)i, &was) && zip_name_locate(after, was.name, 0) >= 0;
    }
    if (before)
        zip_discard(before);
    if (after)
        zip_discard(after);
    free_file_bytes(&original);
    return same ? 1 : 0;
}

// How many of the release's classes the archive holds with our bytes.
static int classes_of_ours(const struct restorer *r, const struct file_bytes *file)
{
    zip_t *archive = open_bytes(file);
    if (!archive)
        return 0;
    int found = 0;
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(r->in, i, &plan) < 0 || plan.action != ENTRY_PATCHED)
            continue;
        zip_int64_t at = zip_name_locate(archive, plan.relpath, 0);
        zip_stat_t st;
        if (at >= 0 && member_of(archive, (zip_uint64_t)at, &st) && st.size == payload_sizes[i] &&
            st.crc == crc_of(payload_data[i], payload_sizes[i]))
            found++;
    }
    zip_discard(archive);
    return found;
}

/* ---- What the record tells ---- */

// One file that the record names.
static int restore_recorded_file(struct restorer *r, const struct record_line *line)
{
    const char *name = line->name;
    bool is_list = strcmp(name, r->board_list) == 0;
    bool is_archive = strcmp(name, r->archive) == 0;
    // What a killed run left beside it under a temporary name of ours goes first.
    if (sweep(r, name) < 0)
        return -1;
    struct file_bytes now;
    int status = root_read_file(r->root, name, &now);
    if (status == ROOT_MISSING) {
        // An install removed it (an obsolete core file): it comes back.
        if (line->kind == RECORD_KEPT && !find_record_line(&r->record, RECORD_WROTE, name) && !is_archive)
            return give_back(r, line, NULL);
        if (line->kind == RECORD_KEPT)
            tell(r, RESTORE_LEFT, name, "removed since the install, so its original is not given back");
        return 0;
    }
    if (status != ROOT_OK) {
        const char *reason = unread_reason(status);
        if (!reason) {
            set_failure_message("Unable to read \"%s\".", name);
            return -1;
        }
        tell(r, RESTORE_LEFT, name, reason);
        return 0;
    }
    uint32_t crc = crc_of(now.bytes, now.size);
    bool original = line->kind == RECORD_KEPT && crc == line->crc && now.size == line->size;
    int installed = 0;
    if (!original && is_archive)
        installed = line->kind == RECORD_KEPT ? archive_as_installed(r, &now, line) : 0;
    else if (!original)
        installed = record_holds_bytes(&r->record, RECORD_WROTE, name, crc, now.size) ? 1 : 0;
    int result = 0;
    if (installed < 0) {
        result = -1;
    } else if (original) {
        // It is the original already.
    } else if (installed) {
        if (line->kind == RECORD_KEPT)
            result = give_back(r, line, &now.state);
        else if (line->kind == RECORD_NEW)
            result = remove_ours(r, name, &now.state, "");
        else
            result = remove_ours(r, name, &now.state,
                                 "its original, a link that led outside the folder, was never kept");
    } else if (is_list) {
        result = clean_list(r, name, &now, line->kind == RECORD_NEW,
                            "changed since the install, so only its Zorvik lines were taken out");
    } else {
        tell(r, RESTORE_LEFT, name, "changed since the install");
    }
    free_file_bytes(&now);
    return result;
}

static int restore_recorded(struct restorer *r)
{
    for (int i = 0; i < r->record.count; i++) {
        const struct record_line *line = &r->record.lines[i];
        if ((line->kind == RECORD_NEW || line->kind == RECORD_KEPT || line->kind == RECORD_UNKEPT) &&
            restore_recorded_file(r, line) < 0)
            return -1;
        if (line->kind == RECORD_FOLDER && add_folder(r, line->name, true) < 0)
            return -1;
    }
    return 0;
}

/* ---- An install that kept nothing ---- */

// True for a folder that the release has of its own: the folders of the
// tools, libraries, examples and keywords and those above them.
static bool release_folder(const struct restorer *r, const char *folder)
{
    static const char *const keys[] = {"TOOL_SUBDIR", "LIBRARY_SUBDIR", "EXAMPLES_SUBDIR", "KEYWORDS_SUBDIR"};
    size_t length = strlen(folder);
    for (const char *key : keys) {
        const char *value = location_lookup(&r->in->release, key);
        if (value && strlen(value) >= length && strncmp(value, folder, length) == 0)
            return true;
    }
    return false;
}

// The folders of name that are ours to remove once they are empty.
static int add_folders_of(struct restorer *r, const char *name)
{
    char folder[MAX_PATH_BYTES + 2];
    for (size_t at = 0; name[at]; at++) {
        if (name[at] != '/')
            continue;
        snprintf(folder, sizeof folder, "%.*s", (int)at + 1, name);
        if (!release_folder(r, folder) && add_folder(r, folder, false) < 0)
            return -1;
    }
    return 0;
}

static int restore_unproven_file(struct restorer *r, int index, const struct entry_plan *plan, bool *any)
{
    char name[2 * MAX_PATH_BYTES + 2];
    snprintf(name, sizeof name, "%s%s", plan->subdir, plan->relpath);
    // Its folders go once they are empty: they are ours by their names (a
    // restore that was killed may have left them empty).
    if (entry_is_ours_alone(index) && add_folders_of(r, name) < 0)
        return -1;
    struct file_bytes now;
    if (read_now(r, name, &now) != ROOT_OK)
        return 0;
    int result = 0;
    bool ours = now.size == payload_sizes[index] && memcmp(now.bytes, payload_data[index], now.size) == 0;
    if (ours && entry_is_ours_alone(index)) {
        *any = true;
        result = remove_ours(r, name, &now.state, "");
    } else if (ours) {
        *any = true;
        tell(r, RESTORE_NOT_KEPT, name, "holds the installer's version, and no original of it was kept");
    }
    free_file_bytes(&now);
    return result;
}

// Whether the folder (as the restore leaves it so far) shows an install of
// ours at all: a file of ours with our bytes, or a Zorvik line in the board
// list. Classes like ours in the archive alone tell nothing: a release may
// hold them.
static bool shows_an_install(struct restorer *r)
{
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(r->in, i, &plan) < 0)
            return false;
        if (plan.action != ENTRY_MERGED && plan.action != ENTRY_WRITTEN)
            continue;
        char name[2 * MAX_PATH_BYTES + 2];
        snprintf(name, sizeof name, "%s%s", plan.subdir, plan.relpath);
        struct file_bytes now;
        if (read_now(r, name, &now) != ROOT_OK)
            continue;
        bool found = plan.action == ENTRY_MERGED
                         ? has_zorvik_line(now.bytes, now.size)
                         : now.size == payload_sizes[i] && memcmp(now.bytes, payload_data[i], now.size) == 0;
        free_file_bytes(&now);
        if (found)
            return true;
    }
    return false;
}

static int restore_unproven(struct restorer *r)
{
    bool any = false, archive_seen = false;
    if (!shows_an_install(r))
        return 0;
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(r->in, i, &plan) < 0)
            return -1;
        if (plan.action == ENTRY_WRITTEN && restore_unproven_file(r, i, &plan, &any) < 0)
            return -1;
        if (plan.action == ENTRY_PATCHED && !archive_seen) {
            archive_seen = true;
            struct file_bytes archive;
            if (read_now(r, r->archive, &archive) == ROOT_OK) {
                int classes = classes_of_ours(r, &archive);
                free_file_bytes(&archive);
                if (classes > 0) {
                    any = true;
                    snprintf(r->why, sizeof r->why, "holds %d of the installer's classes, and no original of it was kept",
                             classes);
                    tell(r, RESTORE_NOT_KEPT, r->archive, r->why);
                }
            }
        }
        if (plan.action == ENTRY_MERGED && add_folders_of(r, r->board_list) < 0)
            return -1;
        const struct done_name *done = plan.action == ENTRY_MERGED ? find_done(r, r->board_list) : NULL;
        if (plan.action == ENTRY_MERGED && !(done && done->effect == CLEANED)) {
            struct file_bytes list;
            if (read_now(r, r->board_list, &list) != ROOT_OK)
                continue;
            int result = 0;
            if (has_zorvik_line(list.bytes, list.size)) {
                any = true;
                result = clean_list(r, r->board_list, &list, true, "its Zorvik lines taken out");
            }
            free_file_bytes(&list);
            if (result < 0)
                return -1;
        }
    }
    r->summary->unproven = any;
    return 0;
}

/* ---- Folders ---- */

static int depth_of(const char *name)
{
    int depth = 0;
    for (; *name; name++)
        depth += *name == '/';
    return depth;
}

// Deepest first, so that a folder goes before the one it is in.
static int deepest_first(const void *a, const void *b)
{
    const struct folder_to_remove *x = (const struct folder_to_remove *)a, *y = (const struct folder_to_remove *)b;
    int dx = depth_of(x->name), dy = depth_of(y->name);
    if (dx != dy)
        return dy - dx;
    return strcmp(y->name, x->name);
}

struct emptiness {
    struct restorer *r;
    const char *folder;
    bool empty;
};

static void judge_entry(const char *entry, void *data)
{
    struct emptiness *e = (struct emptiness *)data;
    size_t base = root_temporary_base(entry);
    char name[MAX_PATH_BYTES + 2];
    snprintf(name, sizeof name, "%s%.*s", e->folder, (int)(base ? base : strlen(entry)), entry);
    const struct done_name *done = find_done(e->r, name);
    if (!done) {
        size_t length = strlen(name);
        if (length + 1 < sizeof name) {
            name[length] = '/';
            name[length + 1] = '\0';
            done = find_done(e->r, name);
        }
    }
    if (!done || done->effect != GONE)
        e->empty = false;
}

// Previewing: whether the folder would be empty once the restore removed
// what it would.
static bool would_be_empty(struct restorer *r, const char *folder)
{
    struct emptiness e = {r, folder, true};
    return root_list_folder(r->root, folder, judge_entry, &e) == ROOT_OK && e.empty;
}

static int remove_folders(struct restorer *r)
{
    if (r->folder_count > 1)
        qsort(r->folders, (size_t)r->folder_count, sizeof r->folders[0], deepest_first);
    for (int i = 0; i < r->folder_count; i++) {
        const struct folder_to_remove *f = &r->folders[i];
        struct file_state state;
        int found = root_stat(r->root, f->name, 0, &state);
        if (found == ROOT_FAILED && errno != ENOTDIR) {
            set_failure_message("Unable to tell what stands at \"%s\".", f->name);
            return -1;
        }
        if (found != ROOT_OK || state.kind != KIND_FOLDER)
            continue;
        bool empty;
        if (r->preview) {
            empty = would_be_empty(r, f->name);
        } else {
            if (sweep(r, f->name) < 0)
                return -1;
            int removed = root_remove_folder(r->root, f->name);
            if (removed == ROOT_MISSING || removed == ROOT_CHANGED)
                continue;
            empty = removed == ROOT_OK;
            if (!empty && errno != ENOTEMPTY && errno != EEXIST) {
                set_failure_message("Unable to remove the folder \"%s\".", f->name);
                return -1;
            }
        }
        if (empty) {
            if (mark(r, f->name, GONE, 0) < 0)
                return -1;
            tell(r, RESTORE_FOLDER, f->name, "");
        } else if (f->recorded) {
            tell(r, RESTORE_LEFT, f->name, "it is not empty");
        }
    }
    return 0;
}

/* ---- The kept originals ---- */

struct name_list {
    char (*names)[MAX_PATH_BYTES + 1];
    int count, capacity;
    bool failed;
};

static void collect_name(const char *entry, void *data)
{
    struct name_list *l = (struct name_list *)data;
    if (l->count == l->capacity) {
        int capacity = l->capacity ? l->capacity * 2 : 64;
        char(*names)[MAX_PATH_BYTES + 1] = (char(*)[MAX_PATH_BYTES + 1])realloc(l->names, (size_t)capacity * sizeof *names);
        if (!names) {
            l->failed = true;
            return;
        }
        l->names = names;
        l->capacity = capacity;
    }
    snprintf(l->names[l->count++], sizeof l->names[0], "%s", entry);
}

// A name of the originals' folder that is ours: a kept original, the
// record, or what a killed run left under a temporary name of one of them.
static bool ours_in_originals(const char *entry, char (&base)[MAX_PATH_BYTES + 1])
{
    size_t length = root_temporary_base(entry);
    snprintf(base, sizeof base, "%.*s", (int)(length ? length : strlen(entry)), entry);
    const char *record_file = record_name + strlen(originals_folder);
    return is_kept_original_name(base) || strcmp(base, record_file) == 0;
}

// Last, once everything given back is on the disk: the kept originals, then
// the record, then their folder.
static int remove_originals(struct restorer *r)
{
    struct file_state state;
    if (root_stat(r->root, originals_folder, 0, &state) != ROOT_OK || state.kind != KIND_FOLDER)
        return 0;
    if (r->preview) {
        tell(r, RESTORE_FOLDER, originals_folder, "the kept originals and the record of installs");
        return 0;
    }
    root_sync(r->root);
    struct name_list l = {NULL, 0, 0, false};
    if (root_list_folder(r->root, originals_folder, collect_name, &l) != ROOT_OK || l.failed) {
        free(l.names);
        set_failure_message("Unable to list the folder \"%s\".", originals_folder);
        return -1;
    }
    const char *record_file = record_name + strlen(originals_folder);
    int result = 0;
    for (int i = 0; i < l.count && result == 0; i++) {
        char base[MAX_PATH_BYTES + 1];
        if (!ours_in_originals(l.names[i], base) || strcmp(base, record_file) == 0)
            continue;
        char name[MAX_PATH_BYTES + 1];
        snprintf(name, sizeof name, "%s%s", originals_folder, base);
        if (sweep(r, name) < 0) {
            result = -1;
            break;
        }
        int removed = root_remove_file(r->root, name, NULL);
        if (removed != ROOT_OK && removed != ROOT_MISSING) {
            set_failure_message("Unable to delete \"%s\".", name);
            result = -1;
        }
    }
    free(l.names);
    if (result < 0)
        return -1;
    if (sweep(r, record_name) < 0)
        return -1;
    int removed = root_remove_file(r->root, record_name, NULL);
    if (removed != ROOT_OK && removed != ROOT_MISSING) {
        set_failure_message("Unable to delete \"%s\".", record_name);
        return -1;
    }
    removed = root_remove_folder(r->root, originals_folder);
    if (removed == ROOT_OK)
        tell(r, RESTORE_FOLDER, originals_folder, "the kept originals and the record of installs");
    else if (removed == ROOT_FAILED && (errno == ENOTEMPTY || errno == EEXIST))
        tell(r, RESTORE_LEFT, originals_folder, "it is not empty");
    else if (removed != ROOT_MISSING) {
        set_failure_message("Unable to remove the folder \"%s\".", originals_folder);
        return -1;
    }
    return 0;
}

/* ---- Public operations ---- */

int restore_folder(const struct install_inputs *in, bool preview, restore_report report, void *data,
                   struct restore_summary *summary)
{
    struct root *root = in->root;
    memset(summary, 0, sizeof *summary);
    struct restorer r;
    memset(&r, 0, sizeof r);
    r.in = in;
    r.root = root;
    r.preview = preview;
    r.report = report;
    r.data = data;
    r.summary = summary;
    r.list_index = -1;
    char value[256];
    if (required_location(&in->release, "BOARDS_SUBDIR", value) < 0)
        return -1;
    snprintf(r.board_list, sizeof r.board_list, "%sboards.txt", value);
    if (required_location(&in->release, "ARDUINO_JAR_FILE", value) < 0)
        return -1;
    snprintf(r.archive, sizeof r.archive, "%s", value);
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0)
            return -1;
        if (plan.action == ENTRY_MERGED)
            r.list_index = i;
    }
    if (read_install_record(root, &r.record) < 0)
        return -1;
    summary->originals = r.record.found;
    struct file_state state;
    bool originals_there = root_stat(root, originals_folder, 0, &state) == ROOT_OK && state.kind != KIND_NONE;
    int result = 0;
    if (r.record.found)
        result = restore_recorded(&r);
    if (result == 0 && (!r.record.found || find_record_line(&r.record, RECORD_EARLIER, NULL)))
        result = restore_unproven(&r);
    if (result == 0)
        result = remove_folders(&r);
    if (result == 0)
        result = remove_originals(&r);
    summary->no_install = result == 0 && !r.record.found && !originals_there && !summary->unproven;
    free_install_record(&r.record);
    free(r.done);
    free(r.folders);
    if (result < 0) {
        // A file that another program held is named as one in use.
        add_in_use_sentence();
        return -1;
    }
    return summary->unproven ? 1 : 0;
}
