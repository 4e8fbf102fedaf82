/*
 * Copies the files that an install is about to replace and writes a text record of what it
 * replaces and adds. keep_originals loads the existing record, walks the entry plans in catalogue
 * order and gathers new lines in one struct keeper; the copies go to disk along the way and the
 * record once, at the end. Lines of earlier runs are carried over, so a name whose first state is
 * on record is not copied again. find_install_traces looks for signs of an earlier install by
 * comparing files with the payload, for folders with or without a record.
 */
#include "install/originals.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zlib.h>

#include "install/board_list.h"
#include "install/install_inputs.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "files/in_use.h"
#include "base/message.h"
#include "files/root.h"
#include "payload/writer.h"

// A folder of the Arduino folder's top, which the editor does not look into.
const char originals_folder[] = "zorvikware-originals/";
// Shares the folder with the kept copies, whose names are plain numbers, so the two cannot
// collide.
const char record_name[] = "zorvikware-originals/record.txt";

/* ---- The record ---- */

static const char record_header[] = "zorvikware originals 1\n";

enum {
    // The most a record may hold: every install adds at most two lines per
    // entry, each a path and a few numbers.
    RECORD_MOST_BYTES = 4 * 1024 * 1024,
};

// Indexed by record_kind for reading and for writing, so the order must follow that enum and
// field_counts in parse_line. The words stand in records on users' disks: changing one makes those
// records unreadable.
static const char *const kind_words[] = {"earlier", "folder", "new", "kept", "unkept", "wrote", "member"};

uint32_t crc_of(const void *bytes, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef *at = (const Bytef *)bytes;
    // zlib takes the length as a uInt, which can be narrower than size_t, so large buffers go in
    // by pieces of at most 1 GiB. The running crc makes the result the same as for one pass.
    while (size > 0) {
        uInt piece = size > 0x40000000 ? 0x40000000 : (uInt)size;
        crc = crc32(crc, at, piece);
        at += piece;
        size -= piece;
    }
    return (uint32_t)crc;
}

void free_install_record(struct install_record *record)
{
    free(record->lines);
    // Leaves an empty record that can be filled again; a second call then frees nothing.
    memset(record, 0, sizeof *record);
}

// Appends a zeroed line with its kind and name, and the caller fills in the numbers. The array
// starts at 256 lines and doubles, and growing may move it, so a pointer to a line holds only
// until the next add_line.
static struct record_line *add_line(struct install_record *record, record_kind kind, const char *name)
{
    if (record->count == record->capacity) {
        int capacity = record->capacity ? record->capacity * 2 : 256;
        struct record_line *lines =
            (struct record_line *)realloc(record->lines, (size_t)capacity * sizeof *lines);
        // After a failed realloc the old array still belongs to the record, and
        // free_install_record releases it.
        if (!lines) {
            set_failure_message("Unable to allocate memory for the record of installs.");
            return NULL;
        }
        record->lines = lines;
        record->capacity = capacity;
    }
    struct record_line *line = &record->lines[record->count++];
    memset(line, 0, sizeof *line);
    line->kind = kind;
    snprintf(line->name, sizeof line->name, "%s", name);
    return line;
}

// A name below the Arduino folder as a record may hold it: relative, "/"
// between its parts, none of them empty, "." or "..", no control character.
static bool plain_name(const char *name, size_t length)
{
    if (length == 0 || length > MAX_PATH_BYTES || name[0] == '/')
        return false;
    size_t start = 0;
    // Runs one step past the last character, so that the end of the name closes the last part just
    // as a "/" does.
    for (size_t i = 0; i <= length; i++) {
        // A tab or newline in a name would break the record's own line format, and "\\" and ":"
        // have a meaning of their own in Windows paths.
        if (i < length && ((unsigned char)name[i] < 0x20 || name[i] == '\\' || name[i] == ':'))
            return false;
        if (i == length || name[i] == '/') {
            size_t part = i - start;
            // Folder names end in "/", which leaves an empty part at the very end. So "a/b/"
            // passes, while "a//b" fails at its second slash.
            bool last_of_folder = i == length && part == 0 && length > 0 && name[length - 1] == '/';
            if (!last_of_folder && (part == 0 || (part == 1 && name[start] == '.') ||
                                    (part == 2 && name[start] == '.' && name[start + 1] == '.')))
                return false;
            start = i + 1;
        }
    }
    return true;
}

// Reads the fields of one line (without its "\n"): false when it is none of ours.
static bool parse_line(struct install_record *record, const char *text, size_t length)
{
    char line[MAX_PATH_BYTES + 96];
    if (length >= sizeof line)
        return false;
    // Works on a copy, because splitting the line writes an end mark over its tabs.
    memcpy(line, text, length);
    line[length] = '\0';
    char *fields[5];
    int count = 0;
    for (char *at = line; count < 5;) {
        fields[count++] = at;
        char *tab = strchr(at, '\t');
        if (!tab)
            break;
        *tab = '\0';
        at = tab + 1;
    }
    int kind = -1;
    for (int k = 0; k < (int)(sizeof kind_words / sizeof kind_words[0]); k++) {
        if (strcmp(fields[0], kind_words[k]) == 0)
            kind = k;
    }
    // The fields of each kind, its word included, in the order of kind_words. A kept line has
    // five: word, id, checksum, size and name; a wrote line has no id and so four.
    static const int field_counts[] = {1, 2, 2, 5, 2, 4, 4};
    if (kind < 0 || count != field_counts[kind])
        return false;
    // The name comes last in the kinds that have one. An earlier line is a single word, so its
    // name is set to empty instead.
    const char *name = fields[count - 1];
    // A member's name is a path inside an archive, not one below the Arduino folder, so it only
    // has to be non-empty.
    if (kind == RECORD_EARLIER)
        name = "";
    else if (kind == RECORD_MEMBER ? name[0] == '\0' : !plain_name(name, strlen(name)))
        return false;
    unsigned long id = 0;
    unsigned long long crc = 0, size = 0;
    char *end;
    int numbers = kind == RECORD_KEPT ? 1 : 0;
    if (kind == RECORD_KEPT) {
        id = strtoul(fields[1], &end, 10);
        // The upper limit matches the six digits that is_kept_original_name accepts, and ids start
        // at 1.
        if (*end || fields[1][0] == '\0' || id == 0 || id > 999999)
            return false;
    }
    if (kind == RECORD_KEPT || kind == RECORD_WROTE || kind == RECORD_MEMBER) {
        crc = strtoull(fields[1 + numbers], &end, 16);
        if (*end || strlen(fields[1 + numbers]) != 8)
            return false;
        size = strtoull(fields[2 + numbers], &end, 10);
        if (*end || fields[2 + numbers][0] == '\0')
            return false;
    }
    struct record_line *added = add_line(record, (record_kind)kind, name);
    if (!added)
        return false;
    added->id = (unsigned)id;
    added->crc = (uint32_t)crc;
    added->size = (uint64_t)size;
    return true;
}

// A missing record is no error: the result is 0 with an empty record and found still false. When
// the result is -1 a message is set and out holds no lines, so the caller has nothing to free.
int read_install_record(struct root *root, struct install_record *out)
{
    memset(out, 0, sizeof *out);
    struct file_bytes file;
    int read = root_read_file(root, record_name, &file);
    if (read == ROOT_MISSING)
        return 0;
    if (read == ROOT_OUTSIDE) {
        set_failure_message("Unable to read \"%s\": it leads outside \"%s\".", record_name, root_path(root));
        return -1;
    }
    if (read != ROOT_OK) {
        set_failure_message("Unable to read \"%s\".", record_name);
        return -1;
    }
    bool ours = file.size <= RECORD_MOST_BYTES && file.size >= sizeof record_header - 1 &&
                memcmp(file.bytes, record_header, sizeof record_header - 1) == 0;
    for (size_t at = sizeof record_header - 1; ours && at < file.size;) {
        const unsigned char *end = (const unsigned char *)memchr(file.bytes + at, '\n', file.size - at);
        size_t length = end ? (size_t)(end - file.bytes) - at : file.size - at;
        // A last line without its "\n" is refused along with the whole record, so one that was cut
        // off in the middle of a line is not taken for a shorter but complete one.
        ours = end != NULL && parse_line(out, (const char *)file.bytes + at, length);
        at += length + 1;
    }
    free_file_bytes(&file);
    if (!ours) {
        free_install_record(out);
        set_failure_message("\"%s\" is not a record of this installer's, so nothing was changed.", record_name);
        return -1;
    }
    out->found = true;
    return 0;
}

// The first line of that kind with that name, or the first of that kind at all when name is NULL.
// The pointer goes stale once add_line grows the array.
const struct record_line *find_record_line(const struct install_record *record, record_kind kind, const char *name)
{
    for (int i = 0; i < record->count; i++) {
        const struct record_line *line = &record->lines[i];
        if (line->kind == kind && (!name || strcmp(line->name, name) == 0))
            return line;
    }
    return NULL;
}

// Unlike find_record_line this compares the contents too, since one name can have several wrote
// lines, one for each different content that installs put there.
bool record_holds_bytes(const struct install_record *record, record_kind kind, const char *name, uint32_t crc,
                        uint64_t size)
{
    for (int i = 0; i < record->count; i++) {
        const struct record_line *line = &record->lines[i];
        if (line->kind == kind && line->crc == crc && line->size == size && strcmp(line->name, name) == 0)
            return true;
    }
    return false;
}

// Expects the stream at its start. The size from state is compared first, so that a file of
// another length is told apart without reading it.
bool stream_holds_exactly(FILE *file, const struct file_state *state, const unsigned char *bytes, size_t size)
{
    if (state->size != size)
        return false;
    unsigned char piece[16 * 1024];
    for (size_t done = 0; done < size;) {
        size_t want = size - done < sizeof piece ? size - done : sizeof piece;
        if (fread(piece, 1, want, file) != want || memcmp(piece, bytes + done, want) != 0)
            return false;
        done += want;
    }
    // One more read must find the end, which catches a file that grew after state was taken;
    // ferror keeps a failed read from passing for the end.
    unsigned char more;
    return fread(&more, 1, 1, file) == 0 && !ferror(file);
}

// Id 12 becomes "zorvikware-originals/12".
void kept_original_name(unsigned id, char (&out)[64])
{
    snprintf(out, sizeof out, "%s%u", originals_folder, id);
}

// Accepts just the form that kept_original_name gives to ids from 1 to 999999: "12" passes, while
// "012", "0" and "record.txt" do not.
bool is_kept_original_name(const char *entry)
{
    if (!entry[0] || entry[0] == '0' || strlen(entry) > 6)
        return false;
    for (const char *c = entry; *c; c++) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// The record as text, header first; NULL without memory.
static char *record_text(const struct install_record *record, size_t *length)
{
    // Room for the longest line of each entry: beside the name, a kept line needs at most 47
    // characters (word 4, id 10, checksum 8, size 20, four tabs and the newline), which the 64
    // cover.
    size_t most = sizeof record_header + (size_t)record->count * (sizeof record->lines[0].name + 64);
    char *text = (char *)malloc(most);
    if (!text)
        return NULL;
    size_t used = (size_t)snprintf(text, most, "%s", record_header);
    for (int i = 0; i < record->count; i++) {
        const struct record_line *line = &record->lines[i];
        const char *word = kind_words[line->kind];
        int n;
        // The order of the fields must stay the one that parse_line expects. The default case
        // writes the kinds that have a name and no numbers: folder, new and unkept.
        switch (line->kind) {
        case RECORD_EARLIER: n = snprintf(text + used, most - used, "%s\n", word); break;
        case RECORD_KEPT:
            n = snprintf(text + used, most - used, "%s\t%u\t%08" PRIx32 "\t%" PRIu64 "\t%s\n", word, line->id,
                         line->crc, line->size, line->name);
            break;
        case RECORD_WROTE:
        case RECORD_MEMBER:
            n = snprintf(text + used, most - used, "%s\t%08" PRIx32 "\t%" PRIu64 "\t%s\n", word, line->crc,
                         line->size, line->name);
            break;
        default: n = snprintf(text + used, most - used, "%s\t%s\n", word, line->name); break;
        }
        used += n > 0 ? (size_t)n : 0;
    }
    *length = used;
    return text;
}

/* ---- Keeping the originals ---- */

struct keeper {
    struct root *root;
    struct install_record record;
    int added;           // lines added by this install
    int kept;            // originals kept by this install
    // The number of the next copy, above the ids already in the record.
    unsigned next_id;
    bool folder_made;    // the originals' folder is there
    bool earlier;        // an install of ours is there already
    char last_folder[MAX_PATH_BYTES + 1];
};

// One of these three lines means that the state before the first recorded install is settled. What
// stands at name now may be the installer's own file, which must not be kept as an original.
static bool known_file(const struct keeper *k, const char *name)
{
    return find_record_line(&k->record, RECORD_NEW, name) || find_record_line(&k->record, RECORD_KEPT, name) ||
           find_record_line(&k->record, RECORD_UNKEPT, name);
}

// Adds a line without an id and counts it. keep_originals rewrites the record only when added is
// above zero, so a line added past this counter could be lost.
static int note(struct keeper *k, record_kind kind, const char *name, uint32_t crc, uint64_t size)
{
    struct record_line *line = add_line(&k->record, kind, name);
    if (!line)
        return -1;
    line->crc = crc;
    line->size = size;
    k->added++;
    return 0;
}

// The folders on the way to name that are not there yet: made by the install.
static int note_folders(struct keeper *k, const char *name)
{
    const char *slash = strrchr(name, '/');
    // The length takes in the slash: for "a/b/c.txt" it is 4, the folder "a/b/". A file at the top
    // has no folder to note, and one in the same folder as the name before it needs no second
    // look.
    size_t length = slash ? (size_t)(slash - name) + 1 : 0;
    if (length == 0 || (strlen(k->last_folder) == length && strncmp(k->last_folder, name, length) == 0))
        return 0;
    snprintf(k->last_folder, sizeof k->last_folder, "%.*s", (int)length, name);
    char folder[MAX_PATH_BYTES + 1];
    for (size_t at = 0; at < length; at++) {
        // Stops at each slash, so "a/b/c.txt" tries "a/" and then "a/b/", and a parent folder is
        // noted before the folders in it.
        if (name[at] != '/')
            continue;
        snprintf(folder, sizeof folder, "%.*s", (int)at + 1, name);
        // A folder that an earlier run noted keeps its line although it exists by now.
        if (find_record_line(&k->record, RECORD_FOLDER, folder))
            continue;
        struct file_state state;
        int found = root_stat(k->root, folder, 0, &state);
        // ENOTDIR means that a file stands where a folder should be, which is left to the entry's
        // own step to report. errno has to be read here, before another call can change it.
        if (found == ROOT_FAILED && errno != ENOTDIR) {
            set_failure_message("Unable to tell whether the folder \"%s\" is there.", folder);
            return -1;
        }
        if (found == ROOT_OK && state.kind == KIND_NONE && note(k, RECORD_FOLDER, folder, 0, 0) < 0)
            return -1;
    }
    return 0;
}

// Writes file, read from name, as the next kept original: a copy that takes
// the original's mode and owner.
static int keep_copy(struct keeper *k, const char *name, const struct file_bytes *file)
{
    const char *root = root_path(k->root);
    if (!k->folder_made) {
        char path[MAX_PATH_BYTES + 1];
        int n = snprintf(path, sizeof path, "%s%s", root, originals_folder);
        if (n < 0 || (size_t)n >= sizeof path) {
            set_failure_message("Unable to keep the original of \"%s\": the path is too long.", name);
            return -1;
        }
        if (make_dirs_within(path, k->root) < 0)
            return -1;
        k->folder_made = true;
    }
    // Taken from memory, not from the folder's contents, so a copy that is not on record does not
    // push the numbers up.
    unsigned id = k->next_id++;
    char kept[64];
    kept_original_name(id, kept);
    // A copy of that number that the record does not name is what a run
    // killed before its record left: never kept, and so replaced.
    root_remove_file(k->root, kept, NULL);
    struct write_outcome outcome;
    int written = root_write_file_like(k->root, kept, file->bytes, file->size, 0, &file->state, &outcome);
    if (written == ROOT_OUTSIDE) {
        set_failure_message("Unable to keep the original of \"%s\": \"%s\" leads outside \"%s\".", name, kept, root);
        return -1;
    }
    if (written != ROOT_OK) {
        set_failure_message("Unable to keep the original of \"%s\" in \"%s\".", name, kept);
        return -1;
    }
    // The line follows the finished copy, so the record does not name an original whose writing
    // failed. From here on known_file finds the name, and a later entry with the same path makes
    // no second copy.
    struct record_line *line = add_line(&k->record, RECORD_KEPT, name);
    if (!line)
        return -1;
    line->id = id;
    line->crc = crc_of(file->bytes, file->size);
    line->size = file->size;
    k->added++;
    k->kept++;
    return 0;
}

// Keeps the original at name once, or notes that there was none (or only a
// link that leads out). *read gets what was read when it is not NULL and
// the file was read (the caller frees it). ours_alone: such a file there
// is a trace of an earlier install.
static int keep_file(struct keeper *k, const char *name, bool may_be_new, bool ours_alone, struct file_bytes *read)
{
    // Zeroed first, so the caller can look at it when no file was read.
    if (read)
        memset(read, 0, sizeof *read);
    bool known = known_file(k, name);
    // A name already on record is read again only for a caller that wants its present bytes, as
    // keep_board_list does for the merge. Leaving early also skips the earlier mark, which counts
    // only when there was no record.
    if (known && !read)
        return 0;
    struct file_bytes file;
    int status = root_read_file(k->root, name, &file);
    int result = 0;
    switch (status) {
    case ROOT_OK:
        if (ours_alone)
            k->earlier = true;
        // Only the first sighting is copied. Copying a known name again would put the installer's
        // own output on record as the user's original.
        if (!known)
            result = keep_copy(k, name, &file);
        break;
    case ROOT_MISSING:
        // may_be_new is false for archives to patch and files to remove: the install does not
        // create those, so their absence must not be noted as a new file.
        if (!known && may_be_new)
            result = note(k, RECORD_NEW, name, 0, 0);
        break;
    case ROOT_OUTSIDE:
        // The link's target lies outside the folder and is not copied; the unkept line still marks
        // the name as seen.
        if (!known)
            result = note(k, RECORD_UNKEPT, name, 0, 0);
        break;
    case ROOT_NOT_REGULAR:
    case ROOT_IS_FOLDER:
    case ROOT_NOT_OURS:
        break;  // the entry's own step refuses it, in its own words
    case ROOT_FAILED:
        // A file stands where a folder on the way should be: no file can be
        // there, and the step says why in its own words.
        if (errno == ENOTDIR)
            break;
        set_failure_message("Unable to read \"%s\".", name);
        result = -1;
        break;
    case ROOT_NO_MEMORY:
        set_failure_message("Unable to allocate memory to keep the original of \"%s\", %llu bytes.", name,
                            (unsigned long long)file.size);
        result = -1;
        break;
    default:
        set_failure_message("Unable to read \"%s\".", name);
        result = -1;
        break;
    }
    // The bytes pass to the caller only when keeping succeeded as well. Otherwise they are freed
    // here, so a caller that gets -1 has nothing to free.
    if (status == ROOT_OK && read && result == 0)
        *read = file;
    else if (status == ROOT_OK)
        free_file_bytes(&file);
    return result;
}

// Contents already on record for this name add no line, so installing the same payload again does
// not make the record grow.
static int note_wrote(struct keeper *k, const char *name, const void *bytes, size_t size)
{
    uint32_t crc = crc_of(bytes, size);
    if (record_holds_bytes(&k->record, RECORD_WROTE, name, crc, size))
        return 0;
    return note(k, RECORD_WROTE, name, crc, size);
}

static int keep_board_list(struct keeper *k, const char *name, int index)
{
    struct file_bytes old;
    if (keep_file(k, name, true, false, &old) < 0)
        return -1;
    // Lines of ours in a list that is about to be merged show that an install was here before.
    if (old.bytes && has_zorvik_line(old.bytes, old.size))
        k->earlier = true;
    // What the merge will write, from the list as it is now.
    unsigned char *merged = NULL;
    size_t size = 0;
    int result = 0;
    // Without an old list there is nothing to merge, and the payload's list is noted as it stands.
    if (!old.bytes)
        result = note_wrote(k, name, payload_data[index], payload_sizes[index]);
    else if (merged_board_list(old.bytes, old.size, index, &merged, &size) == 0)
        result = note_wrote(k, name, merged, size);
    else
        result = -1;
    // merged is still NULL when no merge took place, which free accepts.
    free(merged);
    free_file_bytes(&old);
    return result;
}

static int keep_entry(struct keeper *k, int index, const struct entry_plan *plan)
{
    char name[2 * MAX_PATH_BYTES + 2];
    // For a patched archive subdir is the path of the archive itself and relpath names the member
    // inside it, so the two are not joined. For the other actions they form the file's path.
    int n = plan->action == ENTRY_PATCHED ? snprintf(name, sizeof name, "%s", plan->subdir)
                                          : snprintf(name, sizeof name, "%s%s", plan->subdir, plan->relpath);
    if (n < 0 || n > MAX_PATH_BYTES) {
        set_failure_message("Unable to keep the original of \"%s\": the path is too long.", name);
        return -1;
    }
    // Comes before the entry is written, since afterwards a folder made by the install looks like
    // one that was there already.
    if (note_folders(k, name) < 0)
        return -1;
    switch (plan->action) {
    case ENTRY_WRITTEN:
        if (keep_file(k, name, true, entry_is_ours_alone(index), NULL) < 0)
            return -1;
        return note_wrote(k, name, payload_data[index], payload_sizes[index]);
    case ENTRY_MERGED:
        return keep_board_list(k, name, index);
    case ENTRY_PATCHED: {
        // A missing archive is never made: its step fails.
        if (keep_file(k, name, false, false, NULL) < 0)
            return -1;
        // The archive as a whole is kept as an original, while what goes into it is noted by
        // member, with the checksum of the payload's bytes and not of the patched archive.
        uint32_t crc = crc_of(payload_data[index], payload_sizes[index]);
        if (record_holds_bytes(&k->record, RECORD_MEMBER, plan->relpath, crc, payload_sizes[index]))
            return 0;
        return note(k, RECORD_MEMBER, plan->relpath, crc, payload_sizes[index]);
    }
    case ENTRY_REMOVED:
        return keep_file(k, name, false, false, NULL);
    case ENTRY_SKIPPED:
        break;
    }
    return 0;
}

/* ---- Public operations ---- */

int keep_originals(const struct install_inputs *in)
{
    // Returns 0 when the originals and the record are on disk or nothing new had to be noted, and
    // -1 with a message otherwise, on which the caller must not start writing entries.
    struct root *root = in->root;
    struct keeper k;
    memset(&k, 0, sizeof k);
    k.root = root;
    if (read_install_record(root, &k.record) < 0)
        return -1;
    bool had_record = k.record.found;
    k.next_id = 1;
    for (int i = 0; i < k.record.count; i++) {
        if (k.record.lines[i].kind == RECORD_KEPT && k.record.lines[i].id >= k.next_id)
            k.next_id = k.record.lines[i].id + 1;
    }
    struct file_state state;
    k.folder_made = root_stat(root, originals_folder, 0, &state) == ROOT_OK && state.kind == KIND_FOLDER;
    struct entry_plan plan;
    int result = 0;
    for (int i = 0; i < PAYLOAD_COUNT && result == 0; i++) {
        if (plan_entry(in, i, &plan) < 0)
            result = -1;
        else if (plan.action != ENTRY_SKIPPED)
            result = keep_entry(&k, i, &plan);
    }
    // Without a record, files of ours in the folder mean that some of the originals kept now may
    // come from that earlier install. The line says so, and it is added only when the first record
    // is made.
    if (result == 0 && !had_record && k.earlier && k.added > 0)
        result = note(&k, RECORD_EARLIER, "", 0, 0);
    // After a failure the record on disk stays as it was, so copies made in this run remain
    // unnamed and the next run uses their numbers again. With nothing added it is not rewritten at
    // all.
    if (result == 0 && k.added > 0) {
        // The originals on the disk before the record names them (where the
        // system lets this user flush: else it writes them in its own time).
        if (k.kept > 0)
            root_sync(root);
        // The text holds the lines read at the start as well as the new ones, since the file is
        // written whole and not appended to.
        size_t length = 0;
        char *text = record_text(&k.record, &length);
        struct write_outcome outcome;
        if (!text) {
            set_failure_message("Unable to allocate memory for the record of installs.");
            result = -1;
        } else if (root_write_file(root, record_name, text, length, WRITE_DURABLE, NULL, &outcome) != ROOT_OK) {
            set_failure_message("Unable to write \"%s\".", record_name);
            result = -1;
        }
        free(text);
    }
    free_install_record(&k.record);
    // A file that another program held is named as one in use.
    if (result < 0)
        add_in_use_sentence();
    return result;
}

// Whether name holds exactly size bytes; *present tells that a file is there.
static bool holds_bytes(struct root *root, const char *name, const unsigned char *bytes, size_t size, bool *present)
{
    struct file_state state;
    int status;
    FILE *file = root_open_stream(root, name, 0, &state, &status);
    *present = file != NULL;
    if (!file)
        return false;
    // Compares the bytes themselves and not a checksum, so a match is exact.
    bool same = stream_holds_exactly(file, &state, bytes, size);
    fclose(file);
    return same;
}

// Works from the plan for these inputs and returns -1 as soon as an entry cannot be planned; out
// then holds just the counts so far.
int find_install_traces(const struct install_inputs *in, struct install_traces *out)
{
    struct root *root = in->root;
    memset(out, 0, sizeof *out);
    struct file_state state;
    out->record = root_stat(root, record_name, 0, &state) == ROOT_OK && state.kind != KIND_NONE;
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0)
            return -1;
        char name[2 * MAX_PATH_BYTES + 2];
        snprintf(name, sizeof name, "%s%s", plan.subdir, plan.relpath);
        if (plan.action == ENTRY_MERGED)
            out->board_lines = board_list_has_zorvik_line(root, name);
        // Only files that entry_is_ours_alone accepts are counted; another file could have come
        // from elsewhere and would prove nothing.
        if (plan.action != ENTRY_WRITTEN || !entry_is_ours_alone(i))
            continue;
        bool present;
        // ours_proven counts files equal to the payload byte for byte, ours_present those that
        // could be opened, whatever they hold. Of three such files, one intact, one altered and
        // one missing, the counts are 1 and 2.
        if (holds_bytes(root, name, payload_data[i], payload_sizes[i], &present))
            out->ours_proven++;
        out->ours_present += present;
    }
    return 0;
}

bool no_install_traces(const struct install_traces *traces)
{
    // ours_present is left out on purpose of the test: a file that merely has the right name, with
    // other contents, is not proof of an install.
    return traces->ours_proven == 0 && !traces->board_lines && !traces->record;
}
