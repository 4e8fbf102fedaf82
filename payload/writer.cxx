#include "payload/writer.h"

#include <stdio.h>
#include <string.h>

#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/root.h"
#include "payload/unicode.h"

/* ---- Local operations ---- */

// Joins up to three texts into out; false when the whole has more than
// MAX_PATH_CHARS characters, so that nothing is ever written to a shortened path.
static bool join_path(char (&out)[MAX_PATH_BYTES + 1], const char *a, const char *b, const char *c,
                      size_t c_len)
{
    int n = snprintf(out, sizeof out, "%s%s%.*s", a, b, (int)c_len, c);
    return n >= 0 && (size_t)n < sizeof out && path_chars(out) <= MAX_PATH_CHARS;
}

// True when a component of text is "..": such a path begins with the root's
// text but leads out of it, and nothing may be made or written there.
static bool has_parent_step(const char *text)
{
    const char *start = text;
    for (const char *p = text;; p++) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - start == 2 && start[0] == '.' && start[1] == '.')
                return true;
            if (*p == '\0')
                return false;
            start = p + 1;
        }
    }
}

static int write_entry(const char *root, const char *subdir, const char *relpath, int index, int flags)
{
    if (index < 0 || index >= PAYLOAD_COUNT) {
        set_failure_message("No payload entry for \"%s%s\".", subdir, relpath);
        return -1;
    }
    // Every folder on the way is a prefix of the file's path, so once that
    // fits, they all do; nothing is made for a path that does not.
    char path[MAX_PATH_BYTES + 1];
    if (!join_path(path, root, subdir, relpath, strlen(relpath))) {
        set_failure_message("Unable to write file \"%s%s\": the path is longer than %d characters.", subdir,
                            relpath, MAX_PATH_CHARS);
        return -1;
    }
    size_t root_length = strlen(root);
    if (has_parent_step(path + root_length)) {
        set_failure_message("Unable to write file \"%s%s\": the path leaves \"%s\".", subdir, relpath, root);
        return -1;
    }
    // The folders of subdir and relpath, from the outside in.
    const char *slash = strrchr(relpath, '/');
    join_path(path, root, subdir, relpath, slash ? (size_t)(slash - relpath) + 1 : 0);
    if (make_dirs_within(path, root) < 0)
        return -1;

    char name[MAX_PATH_BYTES + 1];
    join_path(name, subdir, relpath, "", 0);
    write_step step;
    int written = root_write_file(root, name, payload_data[index], payload_sizes[index], flags, &step);
    if (written == ROOT_OK)
        return 0;
    if (written == ROOT_OUTSIDE)
        set_failure_message("Unable to write file \"%s%s\": it leads outside \"%s\".", subdir, relpath, root);
    else if (written == ROOT_NOT_REGULAR)
        set_failure_message("Unable to write file \"%s%s\": it is not a regular file.", subdir, relpath);
    else if (step == STEP_WRITE)
        set_failure_message("Error while writing to file \"%s%s\".", subdir, relpath);
    else if (step == STEP_FLUSH || step == STEP_FINISH)
        set_failure_message("Error after writing to file \"%s%s\".", subdir, relpath);
    else if (step == STEP_CLOSE)
        set_failure_message("Error closing file \"%s%s\".", subdir, relpath);
    else
        set_failure_message("Unable to write file \"%s%s\".", subdir, relpath);
    return -1;
}

/* ---- Public operations ---- */

int make_dirs_within(const char *path, const char *root)
{
    size_t root_length = strlen(root);
    if (root_kind_of(root, "") != KIND_FOLDER) {
        set_failure_message("Directory \"%s\" does not exist!", root);
        return -1;
    }
    if (strncmp(path, root, root_length) != 0 || has_parent_step(path + root_length)) {
        set_failure_message("Trying to create directory \"%s\", but not within \"%s\"", path, root);
        return -1;
    }
    if (path_chars(path) > MAX_PATH_CHARS) {
        set_failure_message("Directory \"%s\" is longer than %d characters.", path, MAX_PATH_CHARS);
        return -1;
    }
    // Only levels that end in "/" are made; a last one without it must be there.
    const char *below = path + root_length;
    const char *last_slash = strrchr(below, '/');
    size_t folders = last_slash ? (size_t)(last_slash - below) + 1 : 0;
    char made[MAX_PATH_BYTES + 1];
    snprintf(made, sizeof made, "%.*s", (int)folders, below);
    size_t failed_at = 0;
    int status = root_make_folders(root, made, &failed_at);
    const int level = (int)(root_length + failed_at);
    switch (status) {
    case ROOT_OK:
        break;
    case ROOT_NO_ROOT:
        set_failure_message("Directory \"%s\" does not exist!", root);
        return -1;
    case ROOT_OUTSIDE:
        set_failure_message("Directory \"%.*s\" leads outside \"%s\".", level, path, root);
        return -1;
    case ROOT_NOT_MADE:
        set_failure_message("Could not create directory \"%.*s\"!", level, path);
        return -1;
    default:
        set_failure_message("Unable to create directory \"%.*s\".", level, path);
        return -1;
    }
    if (below[folders] == '\0')
        return 0;
    int kind = root_kind_of(root, below);
    if (kind == KIND_FOLDER)
        return 0;
    if (kind == ROOT_OUTSIDE)
        set_failure_message("Directory \"%s\" leads outside \"%s\".", path, root);
    else
        set_failure_message("Could not create directory \"%s\"!", path);
    return -1;
}

int write_payload_entry(const char *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, 0);
}

int write_payload_entry_durable(const char *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, WRITE_DURABLE);
}
