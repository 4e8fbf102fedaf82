#include "install/board_list.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arduino/location.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "files/root.h"
#include "base/path_join.h"
#include "payload/writer.h"

/* ---- Local operations ---- */

// Our boards, and the comments an earlier install put beside them.
static bool is_zorvik_line(const unsigned char *text, size_t length)
{
    static const char board[] = "zorvik";
    static const char comment[] = "#zorvik";
    return (length >= sizeof board - 1 && memcmp(text, board, sizeof board - 1) == 0) ||
           (length >= sizeof comment - 1 && memcmp(text, comment, sizeof comment - 1) == 0);
}

// Calls each with the start and the length (without its terminator) of every
// line of in, and the length with it: a line ends with LF, CR LF or a lone CR.
template <typename F>
static void for_each_line(const unsigned char *in, size_t size, F each)
{
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && in[end] != '\n' && in[end] != '\r')
            end++;
        size_t text_length = end - start;
        if (end < size) {
            if (in[end] == '\r' && end + 1 < size && in[end + 1] == '\n')
                end++;
            end++;
        }
        each(start, text_length, end - start);
        start = end;
    }
}

// Copies every line of in that is not a Zorvik line, with its own terminator
// (LF, CR LF or a lone CR), to out; returns the number of bytes copied.
static size_t keep_other_lines(const unsigned char *in, size_t size, unsigned char *out)
{
    size_t kept = 0;
    for_each_line(in, size, [&](size_t start, size_t text_length, size_t length) {
        if (!is_zorvik_line(in + start, text_length)) {
            memcpy(out + kept, in + start, length);
            kept += length;
        }
    });
    return kept;
}

// Looks for a Zorvik line in a text that arrives in pieces: the first bytes
// of the line it is in are kept until they tell.
struct line_scan {
    unsigned char start[7];  // as long as "#zorvik"
    size_t length;
    bool found;
};

static void scan_lines(struct line_scan *s, const unsigned char *bytes, size_t size)
{
    for (size_t i = 0; i < size && !s->found; i++) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            s->length = 0;
        } else if (s->length < sizeof s->start) {
            s->start[s->length++] = bytes[i];
            s->found = is_zorvik_line(s->start, s->length);
        }
    }
}

static int report_allocation(size_t size)
{
    set_failure_message("Unable to allocate memory, %d bytes", size > INT_MAX ? INT_MAX : (int)size);
    return -1;
}

// Puts bytes in the list's place as a new file, flushed, that replaces it
// only when complete, so that a failed write, a full disk or a crash leaves
// the old list whole; in place only where its folder takes no new file. It
// takes the attributes of the list that was read, and replaces only that.
static int replace_board_list(struct root *root, const char *name, const char *subdir, const unsigned char *bytes,
                              size_t size, const struct file_state *read)
{
    struct write_outcome outcome;
    int written = root_write_file(root, name, bytes, size, WRITE_DURABLE | WRITE_IN_PLACE_WHEN_REFUSED, read,
                                  &outcome);
    if (written == ROOT_OK)
        return 0;
    if (written == ROOT_OUTSIDE)
        set_failure_message("Unable to write \"%sboards.txt\": it leads outside \"%s\".", subdir, root_path(root));
    else if (outcome.failed == STEP_WRITE)
        set_failure_message("Error while writing \"%sboards.txt\".", subdir);
    else if (outcome.failed == STEP_FLUSH || outcome.failed == STEP_FINISH)
        set_failure_message("Error after writing \"%sboards.txt\".", subdir);
    else if (outcome.failed == STEP_CLOSE)
        set_failure_message("Error closing file \"%sboards.txt\".", subdir);
    else
        set_failure_message("Unable to write \"%sboards.txt\".", subdir);
    return -1;
}

/* ---- Public operations ---- */

int merged_board_list(const unsigned char *old, size_t old_size, int index, unsigned char **out, size_t *out_size)
{
    size_t list_size = payload_sizes[index];
    // One byte more than the contents: a line end may be needed between the
    // kept text and the list.
    unsigned char *new_text = (unsigned char *)malloc(old_size + list_size + 1);
    if (!new_text)
        return report_allocation(old_size + list_size);
    size_t size = keep_other_lines(old, old_size, new_text);
    // Without it the first line of the list would be glued to the last kept line.
    if (size > 0 && new_text[size - 1] != '\n' && new_text[size - 1] != '\r')
        new_text[size++] = '\n';
    if (list_size > 0)
        memcpy(new_text + size, payload_data[index], list_size);
    *out = new_text;
    *out_size = size + list_size;
    return 0;
}

int board_list_without_zorvik(const unsigned char *text, size_t size, unsigned char **out, size_t *out_size)
{
    unsigned char *kept = (unsigned char *)malloc(size + 1);
    if (!kept)
        return report_allocation(size);
    *out_size = keep_other_lines(text, size, kept);
    *out = kept;
    return 0;
}

bool has_zorvik_line(const unsigned char *text, size_t size)
{
    struct line_scan scan = {};
    scan_lines(&scan, text, size);
    return scan.found;
}

bool board_list_has_zorvik_line(struct root *root, const char *name)
{
    int status;
    FILE *list = root_open_stream(root, name, 0, NULL, &status);
    if (!list)
        return false;
    struct line_scan scan = {};
    unsigned char piece[16 * 1024];
    for (size_t got; !scan.found && (got = fread(piece, 1, sizeof piece, list)) > 0;)
        scan_lines(&scan, piece, got);
    fclose(list);
    return scan.found;
}

int merge_board_list(struct root *root, const struct arduino_release *release, int index)
{
    char subdir[256];
    if (required_location(release, "BOARDS_SUBDIR", subdir) < 0)
        return -1;

    char path[MAX_PATH_BYTES + 1];
    if (!join_path(path, sizeof path, "Unable to write", root_path(root), subdir, "boards.txt"))
        return -1;

    char name[sizeof subdir + 16];
    snprintf(name, sizeof name, "%sboards.txt", subdir);
    struct file_bytes old;
    int read = root_read_file(root, name, &old);
    if (read == ROOT_MISSING)
        return write_payload_entry_durable(root, subdir, "boards.txt", index);
    // Its lines would be merged into ours: what lies outside is never read.
    if (read == ROOT_OUTSIDE) {
        set_failure_message("Unable to read \"%sboards.txt\": it leads outside \"%s\".", subdir, root_path(root));
        return -1;
    }
    if (read == ROOT_NOT_REGULAR) {
        set_failure_message("Unable to read \"%sboards.txt\": it is not a regular file.", subdir);
        return -1;
    }
    if (read == ROOT_NOT_OURS) {
        set_failure_message("Unable to read \"%sboards.txt\": it has other names, and another owner than its "
                            "folder.",
                            subdir);
        return -1;
    }
    if (read == ROOT_NO_MEMORY)
        return report_allocation(old.size);
    if (read == ROOT_SHORT_READ) {
        set_failure_message("Error while reading \"%sboards.txt\".", subdir);
        return -1;
    }
    if (read != ROOT_OK) {
        set_failure_message("Unable to read \"%sboards.txt\".", subdir);
        return -1;
    }

    unsigned char *new_text;
    size_t size;
    if (merged_board_list(old.bytes, old.size, index, &new_text, &size) < 0) {
        free_file_bytes(&old);
        return -1;
    }
    int result = replace_board_list(root, name, subdir, new_text, size, &old.state);
    free(new_text);
    free_file_bytes(&old);
    return result;
}

board_list_state check_board_list(struct root *root, const struct arduino_release *release, int index)
{
    char subdir[256];
    if (required_location(release, "BOARDS_SUBDIR", subdir) < 0)
        return BOARD_LIST_DIFFERENT;
    char name[sizeof subdir + 16];
    snprintf(name, sizeof name, "%sboards.txt", subdir);
    struct file_state state;
    int status;
    FILE *list = root_open_stream(root, name, 0, &state, &status);
    if (!list)
        return status == ROOT_MISSING ? BOARD_LIST_MISSING : BOARD_LIST_DIFFERENT;
    const unsigned char *shipped = payload_data[index];
    const uint64_t shipped_size = payload_sizes[index];
    bool same = state.size >= shipped_size;
    // What stays before the list: other boards only, ending with a line end.
    const uint64_t kept = same ? state.size - shipped_size : 0;
    unsigned char piece[16 * 1024];
    struct line_scan scan = {};
    unsigned char last = '\n';
    for (uint64_t done = 0; same && done < kept;) {
        size_t got = fread(piece, 1, kept - done < sizeof piece ? (size_t)(kept - done) : sizeof piece, list);
        if (got == 0)
            same = false;
        scan_lines(&scan, piece, got);
        same = same && !scan.found;
        if (got > 0)
            last = piece[got - 1];
        done += got;
    }
    same = same && (last == '\n' || last == '\r');
    // Then the shipped list, byte for byte, and nothing after it.
    for (uint64_t done = 0; same && done < shipped_size;) {
        size_t want = shipped_size - done < sizeof piece ? (size_t)(shipped_size - done) : sizeof piece;
        size_t got = fread(piece, 1, want, list);
        same = got == want && memcmp(piece, shipped + done, got) == 0;
        done += got;
    }
    unsigned char more;
    same = same && fread(&more, 1, 1, list) == 0 && !ferror(list);
    fclose(list);
    return same ? BOARD_LIST_IN_PLACE : BOARD_LIST_DIFFERENT;
}
