#include "install/class_archive.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zip.h>

#include "arduino/location.h"
#include "arduino/zip_rules.h"
#include "install/install_inputs.h"
#include "install/rules.h"
#include "install/zip_commit.h"
#include "payload/catalogue.h"
#include "base/limits.h"
#include "base/message.h"
#include "files/root.h"
#include "base/path_join.h"
#include "base/text.h"

/* ---- The archive as a zip source ---- */

// The archive read whole into memory, and its new version made in memory
// and put below the Arduino folder, flushed, so the commit never writes
// through a link and a fault leaves the old archive. Our own writer makes
// every version of an archive that it takes; the zip library makes the
// first of any other, in memory too, because it reads and writes its
// archive in small pieces with a seek before most: thousands of system
// calls per commit. No file of the archive stays open between commits, so
// that it may be replaced on any system.
struct memory_file {
    unsigned char *bytes;
    zip_uint64_t size;
    zip_uint64_t capacity;
    zip_uint64_t position;
};

struct archive_io {
    struct root *root;
    const char *name;  // the archive below the root
    struct memory_file in;
    struct file_state read;  // of the file read into in, when it was read
    time_t modified;
    bool ours;               // in is the version this run put at the name last
    struct memory_file out;
    zip_error_t error;
};

static zip_int64_t fail_with(struct archive_io *io, int code)
{
    zip_error_set(&io->error, code, 0);
    return -1;
}

static zip_int64_t seek_memory(struct memory_file *m, void *data, zip_uint64_t length, zip_error_t *error)
{
    zip_int64_t offset = zip_source_seek_compute_offset(m->position, m->size, data, length, error);
    if (offset < 0)
        return -1;
    m->position = (zip_uint64_t)offset;
    return 0;
}

static zip_int64_t read_memory(struct memory_file *m, void *data, zip_uint64_t length)
{
    zip_uint64_t left = m->position < m->size ? m->size - m->position : 0;
    zip_uint64_t count = length < left ? length : left;
    if (count > 0)
        memcpy(data, m->bytes + m->position, (size_t)count);
    m->position += count;
    return (zip_int64_t)count;
}

static bool write_memory(struct memory_file *m, const void *data, zip_uint64_t length)
{
    if (length == 0)
        return true;
    zip_uint64_t end = m->position + length;
    if (end > m->capacity) {
        zip_uint64_t capacity = m->capacity ? m->capacity : 1 << 16;
        while (capacity < end)
            capacity *= 2;
        unsigned char *bytes = (unsigned char *)realloc(m->bytes, (size_t)capacity);
        if (!bytes)
            return false;
        m->bytes = bytes;
        m->capacity = capacity;
    }
    memcpy(m->bytes + m->position, data, (size_t)length);
    m->position = end;
    if (end > m->size)
        m->size = end;
    return true;
}

static void free_memory(struct memory_file *m)
{
    free(m->bytes);
    memset(m, 0, sizeof *m);
}

// Empty, with its room kept for the next version.
static void empty_memory(struct memory_file *m)
{
    m->size = 0;
    m->position = 0;
}

// What the commits below one opened folder keep from one member to the
// next. The archive as the last commit left it: the next commit reads
// nothing while the file at the archive's name is still the one written,
// and makes its new version in the same buffer. And the spare: from the
// second commit on, the version before, a file of this run's own beside the
// archive (never one that was there before). Each version differs from the
// one before only from some byte on (its new record, its central directory),
// so the next commit writes into the spare only what differs from there on,
// and puts it in the archive's place in one step (a swap of the two names,
// or a second name for the archive's file and a rename), so that a commit
// makes no new file and writes little more than it changes. Between the
// first and the last commit of a run the versions are appended, the last
// one compacted: the archive that a run leaves holds no bytes that no
// record names. The spare goes when the folder closes.
struct archive_run {
    struct root *root;  // NULL: no run
    char name[256];     // the archive below the root
    struct zip_buffer bytes;
    struct file_state current;  // the file this run put at the name last
    bool valid;                 // bytes and current are what the name holds
    char spare[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1];  // "" when there is none
    struct file_state spare_state;
    size_t spare_same;  // the spare's first bytes that the version at the name has too
    bool no_swap;       // the system keeps no old file: every version is a new file
    // The class entries of the install in catalogue order, and their members:
    // a commit puts the records of the members after it last, and the last
    // one compacts the archive. Unknown (planned false): every commit compacts.
    bool planned;
    int patched;
    int *patched_index;
    const char **patched_member;
    struct zip_compressor compressor;
};
static struct archive_run run;

static void forget_kept(void)
{
    free(run.bytes.bytes);
    memset(&run.bytes, 0, sizeof run.bytes);
    run.valid = false;
}

// Ends the run below root: its spare goes, while it is still the file of ours it was.
static void end_run(struct root *root, void *)
{
    if (run.root != root)
        return;
    if (run.spare[0])
        root_remove_file(root, run.spare, &run.spare_state);
    forget_kept();
    free(run.patched_index);
    free(run.patched_member);
    end_compressor(&run.compressor);
    memset(&run, 0, sizeof run);
}

// The install's class entries, as its rules plan them for the release:
// which entries are patched depends on the release alone, not on the
// libraries chosen.
static void plan_run(struct root *root, const struct arduino_release *release)
{
    run.patched_index = (int *)malloc((PAYLOAD_COUNT + 1) * sizeof *run.patched_index);
    run.patched_member = (const char **)malloc((PAYLOAD_COUNT + 1) * sizeof *run.patched_member);
    run.planned = run.patched_index && run.patched_member;
    struct install_inputs in = {};
    in.root = root;
    in.release = *release;
    struct entry_plan plan;
    for (int i = 0; run.planned && i < PAYLOAD_COUNT; i++) {
        if (plan_entry(&in, i, &plan) < 0) {
            run.planned = false;
        } else if (plan.action == ENTRY_PATCHED) {
            run.patched_index[run.patched] = i;
            run.patched_member[run.patched] = plan.relpath;  // a name of the catalogue: static
            run.patched++;
        }
    }
}

static void remove_old_commit_leftovers(struct root *root, const char *archive);

// The run of commits below root into the archive name of release, begun
// when it is new.
static void begin_run(struct root *root, const struct arduino_release *release, const char *name)
{
    if (run.root == root && strcmp(run.name, name) == 0)
        return;
    end_run(run.root, NULL);
    run.root = root;
    snprintf(run.name, sizeof run.name, "%s", name);
    root_at_close(root, end_run, NULL);
    plan_run(root, release);
    remove_old_commit_leftovers(root, name);
}

// The run's class entries after index: their members, and how many.
static const char *const *members_after(int index, size_t *count)
{
    int first = 0;
    while (first < run.patched && run.patched_index[first] <= index)
        first++;
    *count = (size_t)(run.patched - first);
    return run.patched_member + first;
}

// The most that the commits of the run from index on add to the archive.
static size_t growth_from(int index, const char *member)
{
    size_t growth = zip_commit_growth(strlen(member), payload_sizes[index]);
    for (int i = 0; run.planned && i < run.patched; i++) {
        int at = run.patched_index[i];
        if (at > index)
            growth += zip_commit_growth(strlen(run.patched_member[i]), payload_sizes[at]);
    }
    return growth;
}

// True when name holds the file of that state still, as it was then.
static bool still_holds(struct root *root, const char *name, const struct file_state *state)
{
    struct file_state now;
    return root_stat(root, name, 0, &now) == ROOT_OK && same_file(&now, state) && now.size == state->size &&
           now.modified == state->modified;
}

// True when the file at the archive's name is still the one this run put there.
static bool holds_our_last(struct root *root, const char *name)
{
    return run.valid && still_holds(root, name, &run.current);
}

// The spare, made version by writing only what differs from there on, in
// the archive's place: ROOT_OK, ROOT_CHANGED when the spare is no longer the
// file of ours it was (nothing was written then), or a failure.
static int swap_in_spare(struct archive_io *io, const struct zip_buffer *version, size_t first_changed)
{
    size_t from = run.spare_same < first_changed ? run.spare_same : first_changed;
    write_step step;
    int status = root_rewrite_file(io->root, run.spare, &run.spare_state, version->bytes, from, version->size,
                                   WRITE_DURABLE, &step);
    if (status == ROOT_CHANGED || status == ROOT_MISSING)
        return ROOT_CHANGED;
    char kept[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1];
    if (status == ROOT_OK)
        status = root_swap_in(io->root, run.spare, io->name, &run.current, WRITE_DURABLE, kept);
    if (status != ROOT_OK)
        return status;
    // The archive's name holds the spare now, and the version before has
    // the name kept: the next spare.
    struct file_state before = run.current;
    run.valid = root_stat(io->root, io->name, 0, &run.current) == ROOT_OK && same_file(&run.current, &run.spare_state);
    snprintf(run.spare, sizeof run.spare, "%s", kept);
    run.spare_state = before;
    run.spare_same = first_changed;
    run.no_swap = kept[0] == '\0';
    return ROOT_OK;
}

// Puts a new version of the archive in the old one's place, flushed: through
// the spare where there is one, else as a new file that takes the attributes
// of the archive it replaces (from the second commit on keeping that one as
// the spare). first_changed: the version before has the same bytes up to there.
static int put_archive(struct archive_io *io, const struct zip_buffer *version, size_t first_changed)
{
    if (io->ours && run.spare[0]) {
        int swapped = swap_in_spare(io, version, first_changed);
        if (swapped == ROOT_OK)
            return ROOT_OK;
        // The spare did not take this version: the whole of it goes into a
        // new file, as the first time. A spare that is no longer ours is left
        // for a later run to judge; one that is, goes.
        if (swapped != ROOT_CHANGED)
            root_remove_file(io->root, run.spare, &run.spare_state);
        run.spare[0] = '\0';
        if (!still_holds(io->root, io->name, &run.current))
            return swapped;
    }
    bool keep_old = io->ours && !run.no_swap;
    struct file_state before = run.current;
    struct write_outcome outcome;
    int written = root_write_file(io->root, io->name, version->bytes, version->size,
                                  WRITE_DURABLE | WRITE_STATE | (keep_old ? WRITE_KEEP_OLD : 0),
                                  io->ours ? &run.current : &io->read,
                                  &outcome);
    if (written != ROOT_OK)
        return written;
    run.current = outcome.made;
    run.valid = true;
    if (keep_old && outcome.kept_old[0]) {
        snprintf(run.spare, sizeof run.spare, "%s", outcome.kept_old);
        run.spare_state = before;
        run.spare_same = first_changed;
    } else if (keep_old) {
        run.no_swap = true;
    }
    return ROOT_OK;
}

// The zip library's commit: the version it made in io->out, whole.
static zip_int64_t commit_archive(struct archive_io *io)
{
    struct zip_buffer version = {io->out.bytes, (size_t)io->out.size, (size_t)io->out.capacity};
    if (put_archive(io, &version, 0) == ROOT_OK)
        return 0;
    return fail_with(io, ZIP_ER_WRITE);
}
static zip_int64_t archive_callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    struct archive_io *io = (struct archive_io *)state;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        io->in.position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return read_memory(&io->in, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &io->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = io->in.size;
        st->mtime = io->modified;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&io->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SEEK:
        return seek_memory(&io->in, data, length, &io->error);
    case ZIP_SOURCE_TELL:
        return (zip_int64_t)io->in.position;
    case ZIP_SOURCE_BEGIN_WRITE:
        empty_memory(&io->out);
        return 0;
    case ZIP_SOURCE_WRITE:
        return write_memory(&io->out, data, length) ? (zip_int64_t)length : fail_with(io, ZIP_ER_MEMORY);
    case ZIP_SOURCE_SEEK_WRITE:
        return seek_memory(&io->out, data, length, &io->error);
    case ZIP_SOURCE_TELL_WRITE:
        return (zip_int64_t)io->out.position;
    case ZIP_SOURCE_COMMIT_WRITE:
        return commit_archive(io);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        empty_memory(&io->out);
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Asked only for an archive left without members: it is never deleted.
        return fail_with(io, ZIP_ER_REMOVE);
    case ZIP_SOURCE_ACCEPT_EMPTY:
        return 0;  // an empty file is no archive of the editor
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE,
                                              ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return fail_with(io, ZIP_ER_OPNOTSUPP);
    }
}

// Opens the archive read into io->in; NULL when it is no zip archive.
static zip_t *open_archive(struct archive_io *io)
{
    zip_error_init(&io->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(archive_callback, io, &error);
    zip_t *archive = source ? zip_open_from_source(source, 0, &error) : NULL;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

// Earlier versions let the zip library commit through its own new file,
// "<archive>.XXXXXX", which a killed run left behind. Such a file is ours
// when it has that name and is cut short: it begins as an archive (or is
// empty) but does not open as one. A complete archive of that name may be a
// user's copy and stays.
struct old_leftovers {
    const char *folder;  // the archive's folder below the root, with its "/"
    const char *name;    // the archive's own name
    char found[8][MAX_PATH_BYTES + 1];
    int count;
};

static void note_old_leftover(const char *entry, void *data)
{
    struct old_leftovers *l = (struct old_leftovers *)data;
    size_t name_length = strlen(l->name);
    if (strlen(entry) != name_length + 7 || strncmp(entry, l->name, name_length) != 0 || entry[name_length] != '.')
        return;
    for (const char *c = entry + name_length + 1; *c; c++) {
        if (!is_letter_or_digit(*c))
            return;
    }
    if (l->count < (int)(sizeof l->found / sizeof l->found[0]))
        snprintf(l->found[l->count++], sizeof l->found[0], "%s%s", l->folder, entry);
}

static void remove_old_commit_leftovers(struct root *root, const char *archive)
{
    const char *slash = strrchr(archive, '/');
    char folder[MAX_PATH_BYTES + 1];
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - archive) + 1 : 0, archive);
    struct old_leftovers l;
    l.folder = folder;
    l.name = slash ? slash + 1 : archive;
    l.count = 0;
    if (root_list_folder(root, folder, note_old_leftover, &l) != ROOT_OK)
        return;
    for (int i = 0; i < l.count; i++) {
        struct file_bytes file;
        if (root_read_file(root, l.found[i], &file) != ROOT_OK)
            continue;
        bool begins_as_archive = file.size == 0 || (file.size >= 4 && memcmp(file.bytes, "PK\3\4", 4) == 0);
        bool leftover = begins_as_archive && !zip_archive_opens(file.bytes, file.size);
        struct file_state state = file.state;
        free_file_bytes(&file);
        if (leftover)
            root_remove_file(root, l.found[i], &state);
    }
}

// The archive into io->in: this run's last version when the file is still
// that one (io->ours), else read whole into a buffer with room for the
// versions of the run's commits from index on; a root_status.
static int take_archive(struct archive_io *io, int index, const char *member)
{
    io->ours = holds_our_last(io->root, io->name);
    if (io->ours) {
        io->in.bytes = run.bytes.bytes;
        io->in.size = run.bytes.size;
        io->in.capacity = run.bytes.capacity;
        io->modified = (time_t)run.current.modified;
        memset(&run.bytes, 0, sizeof run.bytes);
        run.valid = false;
        return ROOT_OK;
    }
    forget_kept();
    // What the spare shares with a version read anew is not known.
    run.spare_same = 0;
    size_t room = growth_from(index, member);
    struct file_bytes file;
    int read = root_read_file_with_room(io->root, io->name, room, &file);
    if (read != ROOT_OK)
        return read;
    io->in.bytes = file.bytes;
    io->in.size = file.size;
    io->in.capacity = file.size + room + 1;
    io->read = file.state;
    io->modified = (time_t)file.state.modified;
    return ROOT_OK;
}

// After a commit: the version in memory is kept for the next commit of the run.
static void keep_archive(struct memory_file *version)
{
    free(run.bytes.bytes);
    memset(&run.bytes, 0, sizeof run.bytes);
    if (!run.valid)
        return;
    run.bytes.bytes = version->bytes;
    run.bytes.size = (size_t)version->size;
    run.bytes.capacity = (size_t)version->capacity;
    memset(version, 0, sizeof *version);
}

// The commit of our own writer, made in place in io->in: appended, or
// compacted where the archive is not this run's yet (it is written whole
// then anyway) and at the run's last class entry. 0 when committed, -1 and a
// message, or 1 when the writer does not take the archive.
static int commit_own(struct archive_io *io, int index, const char *member, const char *jar)
{
    struct zip_buffer archive = {io->in.bytes, (size_t)io->in.size, (size_t)io->in.capacity};
    bool last = !run.planned || run.patched == 0 || index >= run.patched_index[run.patched - 1];
    struct zip_commit how;
    memset(&how, 0, sizeof how);
    how.layout = !io->ours || last ? ZIP_COMPACTED : ZIP_APPENDED;
    if (how.layout == ZIP_COMPACTED && !last)
        how.later = members_after(index, &how.later_count);
    how.now = (long long)time(NULL);
    how.made_here = io->ours;
    struct zip_commit_result result;
    int made = commit_member(&archive, member, payload_data[index], payload_sizes[index], &how, &run.compressor,
                             &result);
    io->in.bytes = archive.bytes;
    io->in.size = archive.size;
    io->in.capacity = archive.capacity;
    const char *operation = result.replaced ? "replacing" : "adding";
    if (made == ZIP_COMMIT_NOT_OURS)
        return 1;
    if (made == ZIP_COMMIT_NO_MEMORY) {
        set_failure_message("Error decompression allocating buffer.");
        return -1;
    }
    if (made != ZIP_COMMIT_DONE) {
        set_failure_message("Unable to write to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    if (put_archive(io, &archive, result.first_changed) != ROOT_OK) {
        set_failure_message("Unable to write changes to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    keep_archive(&io->in);
    return 0;
}

static void close_io(struct archive_io *io)
{
    free_memory(&io->in);
    free_memory(&io->out);
    zip_error_fini(&io->error);
}

/* ---- The archive looked at ---- */

// The archive's file read through a window of its bytes, for the zip
// library's consistency check, which reads every member's local header in
// turn: through the C library's small buffer that is a seek and a read for each.
enum { WINDOW_SIZE = 256 * 1024 };

struct windowed_file {
    FILE *stream;
    zip_uint64_t size, position;
    zip_uint64_t window_start, window_length;
    unsigned char *window;
    zip_error_t error;
};

static zip_int64_t window_failure(struct windowed_file *f, int code)
{
    zip_error_set(&f->error, code, 0);
    return -1;
}

// Copies up to length bytes at the position into data, moving the window as needed.
static zip_int64_t read_windowed(struct windowed_file *f, void *data, zip_uint64_t length)
{
    zip_uint64_t done = 0;
    while (done < length && f->position < f->size) {
        if (f->position < f->window_start || f->position >= f->window_start + f->window_length) {
            if (fseek(f->stream, (long)f->position, SEEK_SET) != 0)
                return window_failure(f, ZIP_ER_SEEK);
            size_t got = fread(f->window, 1, WINDOW_SIZE, f->stream);
            if (got == 0)
                return window_failure(f, ZIP_ER_READ);
            f->window_start = f->position;
            f->window_length = got;
        }
        zip_uint64_t at = f->position - f->window_start;
        zip_uint64_t take = f->window_length - at;
        if (take > length - done)
            take = length - done;
        memcpy((unsigned char *)data + done, f->window + at, (size_t)take);
        done += take;
        f->position += take;
    }
    return (zip_int64_t)done;
}

static zip_int64_t windowed_callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    struct windowed_file *f = (struct windowed_file *)state;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        f->position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return read_windowed(f, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &f->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = f->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        fclose(f->stream);
        free(f->window);
        zip_error_fini(&f->error);
        free(f);
        return 0;
    case ZIP_SOURCE_SEEK: {
        zip_int64_t offset = zip_source_seek_compute_offset(f->position, f->size, data, length, &f->error);
        if (offset < 0)
            return -1;
        f->position = (zip_uint64_t)offset;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return (zip_int64_t)f->position;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        return window_failure(f, ZIP_ER_OPNOTSUPP);
    }
}

// Opens the archive that stream reads with the zip library's consistency
// check, read-only; the archive owns the stream from here on (on failure it
// is closed). NULL when it is no zip archive.
static zip_t *open_windowed_archive(FILE *stream)
{
    if (!stream)
        return NULL;
    struct windowed_file *f = (struct windowed_file *)calloc(1, sizeof *f);
    long size = -1;
    if (f && fseek(stream, 0, SEEK_END) == 0)
        size = ftell(stream);
    // An empty file is no archive, as the zip library's file sources judge it.
    if (f)
        f->window = size > 0 ? (unsigned char *)malloc(WINDOW_SIZE) : NULL;
    if (!f || !f->window) {
        fclose(stream);
        free(f);
        return NULL;
    }
    f->stream = stream;
    f->size = (zip_uint64_t)size;
    zip_error_init(&f->error);
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the window and the stream from here on.
    zip_source_t *source = zip_source_function_create(windowed_callback, f, &error);
    if (!source) {
        windowed_callback(f, NULL, 0, ZIP_SOURCE_FREE);
        zip_error_fini(&error);
        return NULL;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

/* ---- Public operations ---- */

int patch_class_archive(struct root *root, const struct arduino_release *release, int index, const char *member)
{
    char jar[256];
    if (required_location(release, "ARDUINO_JAR_FILE", jar) < 0)
        return -1;
    char path[MAX_PATH_BYTES + 1];
    if (!join_path(path, sizeof path, "Unable to open file", root_path(root), jar))
        return -1;
    struct archive_io io;
    memset(&io, 0, sizeof io);
    zip_error_init(&io.error);
    io.root = root;
    io.name = jar;
    begin_run(root, release, jar);

    // No ZIP_CREATE: a missing archive is an error, never a new file. A
    // read-only archive fails at the commit: a file that may not be written
    // is never replaced.
    int read = take_archive(&io, index, member);
    if (read == ROOT_OUTSIDE) {
        close_io(&io);
        set_failure_message("Unable to open file \"%s\": it leads outside \"%s\".", jar, root_path(root));
        return -1;
    }
    if (read == ROOT_NOT_OURS) {
        close_io(&io);
        set_failure_message("Unable to open file \"%s\": it has other names, and another owner than its folder.",
                            jar);
        return -1;
    }
    // Our own writer copies the members that stay as they are; the zip
    // library makes the first version of an archive that it does not take.
    if (read == ROOT_OK) {
        int committed = commit_own(&io, index, member, jar);
        if (committed <= 0) {
            close_io(&io);
            return committed;
        }
    }
    zip_t *archive = read == ROOT_OK ? open_archive(&io) : NULL;
    if (!archive) {
        close_io(&io);
        set_failure_message("Unable to open file \"%s\".", jar);
        return -1;
    }
    // The catalogue's bytes are static: the library must never free them.
    zip_source_t *source = zip_source_buffer(archive, payload_data[index], payload_sizes[index], 0);
    if (!source) {
        zip_discard(archive);
        close_io(&io);
        set_failure_message("Error decompression allocating buffer.");
        return -1;
    }
    zip_int64_t found = zip_name_locate(archive, member, 0);
    const char *operation = found >= 0 ? "replacing" : "adding";
    zip_int64_t done = found >= 0 ? zip_file_replace(archive, (zip_uint64_t)found, source, 0)
                                  : zip_file_add(archive, member, source, 0);
    if (done < 0) {
        // Still ours after a refusal; dropping the archive keeps the file as it was.
        zip_source_free(source);
        zip_discard(archive);
        close_io(&io);
        set_failure_message("Unable to write to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    int closed = zip_close(archive);
    if (closed != 0)
        zip_discard(archive);  // a failed commit leaves the archive open and the file unchanged
    else
        keep_archive(&io.out);
    close_io(&io);
    if (closed != 0) {
        set_failure_message("Unable to write changes to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    return 0;
}

struct zip *open_class_archive(struct root *root, const struct arduino_release *release)
{
    char jar[256];
    if (required_location(release, "ARDUINO_JAR_FILE", jar) < 0)
        return NULL;
    int status;
    return open_windowed_archive(root_open_stream(root, jar, 0, NULL, &status));
}

void close_class_archive(struct zip *archive)
{
    // Opened only to look: nothing is written back.
    if (archive)
        zip_discard(archive);
}

member_state compare_member(struct zip *archive, const char *member, const unsigned char *bytes, size_t size)
{
    zip_int64_t index = zip_name_locate(archive, member, 0);
    if (index < 0)
        return MEMBER_MISSING;
    zip_stat_t st;
    if (zip_stat_index(archive, (zip_uint64_t)index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size != size)
        return MEMBER_DIFFERENT;
    zip_file_t *file = zip_fopen_index(archive, (zip_uint64_t)index, 0);
    if (!file)
        return MEMBER_DIFFERENT;
    unsigned char piece[4096];
    size_t done = 0;
    bool same = true;
    while (same && done < size) {
        zip_int64_t got = zip_fread(file, piece, sizeof piece);
        same = got > 0 && done + (size_t)got <= size && memcmp(piece, bytes + done, (size_t)got) == 0;
        if (got > 0)
            done += (size_t)got;
    }
    zip_fclose(file);
    return same && done == size ? MEMBER_SAME : MEMBER_DIFFERENT;
}
