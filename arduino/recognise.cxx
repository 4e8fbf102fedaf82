#include "arduino/recognise.h"

#include <stdio.h>
#include <string.h>

#include "arduino/zip_rules.h"
#include "base/text.h"
#include "payload/catalogue.h"
#include "files/in_use.h"
#include "files/root.h"

/* ---- State ---- */

static char supported_text[256];

static const char criteria_suffix[] = "/WINDOWS/directory_criteria.txt";

// The first file that the last recognition could not read because another
// program holds it, by its name below the folder and its full path.
static struct {
    bool met;
    char folder[MAX_PATH_BYTES + 1];
    char name[RULES_BUFFER_SIZE];
    char path[2 * RULES_BUFFER_SIZE];
} in_use;
static char in_use_message[MAX_PATH_BYTES + RULES_BUFFER_SIZE + 512];

// Longest folder text and longest joined path a rules line is tested with.
enum { MAX_RULES_FOLDER = 731, MAX_RULES_PATH = 770 };

/* ---- Checksum ---- */

static uint32_t crc_table[256];
static bool crc_table_ready = false;

static void make_crc_table(void)
{
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; bit++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        crc_table[i] = c;
    }
    crc_table_ready = true;
}

uint32_t cksum_update(uint32_t state, const unsigned char *bytes, size_t count)
{
    if (!crc_table_ready)
        make_crc_table();
    for (size_t i = 0; i < count; i++)
        state = (state << 8) ^ crc_table[(state >> 24) ^ bytes[i]];
    return state;
}

uint32_t cksum_finish(uint32_t state, uint64_t length)
{
    while (length != 0) {
        unsigned char byte = (unsigned char)(length & 255);
        state = cksum_update(state, &byte, 1);
        length >>= 8;
    }
    return ~state;
}

/* ---- Rules lines ---- */

// The folder a rules file is applied to (its text cut at 731 characters),
// and the class archive it last read (both archive lines of a rules file
// name the same one).
struct rules_folder {
    struct root *root;
    char folder[MAX_RULES_FOLDER + 1];
    char archive_name[RULES_BUFFER_SIZE];
    bool archive_tried;
    struct checked_archive *archive;
};

// The argument as a name below the folder, cut so that the joined path
// holds at most 770 characters.
static void rules_name(char *buffer, const char *folder, const char *arg, size_t arg_length)
{
    size_t room = MAX_RULES_PATH - strlen(folder);
    size_t take = arg_length < room ? arg_length : room;
    memcpy(buffer, arg, take);
    buffer[take] = '\0';
}

// Notes name, which did not open, when another program held it.
static void note_in_use(const struct rules_folder *f, const char *name)
{
    const char *path = root_in_use();
    if (!path || in_use.met)
        return;
    in_use.met = true;
    snprintf(in_use.folder, sizeof in_use.folder, "%s", root_path(f->root));
    snprintf(in_use.name, sizeof in_use.name, "%s", name);
    snprintf(in_use.path, sizeof in_use.path, "%s", path);
}

// Paths are read as the system reads them: a link in the folder is followed
// wherever it leads (a copy of the release's files elsewhere, say), but
// nothing that is not a regular file is ever opened.
static const unsigned rules_look = LOOK_OUTSIDE;

// The archive named name, opened (with the consistency check) once per rules
// file; NULL when it is none.
static struct checked_archive *archive_of(struct rules_folder *f, const char *name)
{
    if (f->archive_tried && strcmp(f->archive_name, name) == 0)
        return f->archive;
    close_checked_archive(f->archive);
    snprintf(f->archive_name, sizeof f->archive_name, "%s", name);
    f->archive_tried = true;
    int status;
    f->archive = open_checked_archive(root_open_stream(f->root, name, rules_look, NULL, &status));
    if (!f->archive)
        note_in_use(f, name);
    return f->archive;
}

// Reads an unsigned decimal at *pos followed by at least one space, and
// skips those spaces. False on anything else, and on a number too large.
static bool read_number(const char *text, size_t length, size_t *pos, uint64_t *value)
{
    size_t i = *pos;
    uint64_t n = 0;
    if (i >= length || text[i] < '0' || text[i] > '9')
        return false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
        unsigned digit = (unsigned)(text[i] - '0');
        if (n > (UINT64_MAX - digit) / 10)
            return false;
        n = n * 10 + digit;
    }
    if (i >= length || text[i] != ' ')
        return false;
    while (i < length && text[i] == ' ')
        i++;
    *pos = i;
    *value = n;
    return true;
}

// "zipcksum:" argument: archive path, spaces, four numbers each followed by
// spaces, and the member name as the rest of the line.
static bool zipcksum_passes(char *buffer, struct rules_folder *f, const char *arg, size_t length)
{
    size_t pos = 0;
    while (pos < length && arg[pos] != ' ')
        pos++;
    if (pos >= length)
        return false;
    size_t archive_length = pos;
    while (pos < length && arg[pos] == ' ')
        pos++;
    uint64_t n[4];
    for (int k = 0; k < 4; k++) {
        if (!read_number(arg, length, &pos, &n[k]))
            return false;
    }
    if (pos >= length)
        return false;
    rules_name(buffer, f->folder, arg, archive_length);
    struct checked_archive *archive = archive_of(f, buffer);
    return archive && zip_member_matches(archive, buffer, arg + pos, length - pos, n[0], n[1], n[2], n[3]);
}

// True when the line is the directive keyword; its length then in *keyword_length.
static bool is_directive(const char *line, size_t length, const char *keyword, size_t *keyword_length)
{
    *keyword_length = strlen(keyword);
    return starts_with(line, keyword, length);
}

// True when the line is no directive or its test passes.
static bool line_passes(char *buffer, struct rules_folder *f, const char *line, size_t length)
{
    size_t k;
    if (is_directive(line, length, "dir:", &k)) {
        rules_name(buffer, f->folder, line + k, length - k);
        struct file_state state;
        return root_stat(f->root, buffer, rules_look, &state) == ROOT_OK && state.kind == KIND_FOLDER;
    }
    // A regular file: a folder does not count, nor anything that could block the page.
    if (is_directive(line, length, "file:", &k)) {
        rules_name(buffer, f->folder, line + k, length - k);
        if (root_file_opens(f->root, buffer, rules_look))
            return true;
        note_in_use(f, buffer);
        return false;
    }
    if (is_directive(line, length, "zipfile:", &k)) {
        rules_name(buffer, f->folder, line + k, length - k);
        return archive_of(f, buffer) != NULL;
    }
    if (is_directive(line, length, "zipcksum:", &k))
        return zipcksum_passes(buffer, f, line + k, length - k);
    return true;
}

/* ---- Public operations ---- */

bool check_release_rules(struct root *root, int index)
{
    if (!root || index < 0 || index >= PAYLOAD_COUNT)
        return false;
    struct rules_folder f;
    memset(&f, 0, sizeof f);
    f.root = root;
    snprintf(f.folder, sizeof f.folder, "%s", root_path(root));
    char buffer[RULES_BUFFER_SIZE];
    const char *bytes = (const char *)payload_data[index];
    size_t size = payload_sizes[index];
    size_t start = 0;
    bool passes = true;
    while (passes && start < size) {
        const char *lf = (const char *)memchr(bytes + start, '\n', size - start);
        size_t end = lf ? (size_t)(lf - bytes) : size;
        passes = line_passes(buffer, &f, bytes + start, end - start);
        start = end + 1;
    }
    close_checked_archive(f.archive);
    return passes;
}

bool recognise_arduino_folder(struct root *root, struct arduino_release *out)
{
    in_use.met = false;
    for (int i = 0; root && i < PAYLOAD_COUNT; i++) {
        const char *match = strstr(payload_names[i], criteria_suffix);
        if (!match || !check_release_rules(root, i))
            continue;
        int length = (int)(match - payload_names[i]);
        if (length > (int)sizeof out->tag - 1)
            length = (int)sizeof out->tag - 1;
        memcpy(out->tag, payload_names[i], (size_t)length);
        out->tag[length] = '\0';
        out->length = length;
        in_use.met = false;
        return true;
    }
    out->tag[0] = '\0';
    out->length = 0;
    return false;
}

const char *recognition_in_use_message(void)
{
    if (!in_use.met)
        return NULL;
    char sentence[400];
    in_use_sentence(in_use.path, sentence, sizeof sentence);
    snprintf(in_use_message, sizeof in_use_message,
             "Unable to open file \"%s\" in \"%s\" to recognise its Arduino release. %s", in_use.name,
             in_use.folder, sentence);
    return in_use_message;
}

const char *supported_versions_text(void)
{
    const size_t limit = sizeof supported_text - 1;
    size_t length = 0;
    supported_text[0] = '\0';
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        const char *match = strstr(payload_names[i], criteria_suffix);
        if (!match)
            continue;
        if (length > 0) {
            if (length > 252)
                break;
            supported_text[length++] = ',';
            supported_text[length++] = ' ';
        }
        for (const char *p = payload_names[i]; p < match && length < limit; p++)
            supported_text[length++] = *p;
        supported_text[length] = '\0';
    }
    return supported_text;
}
