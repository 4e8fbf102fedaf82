#include "payload/writer.h"

#include <stdio.h>
#include <string.h>

#include "base/message.h"
#include "base/path_join.h"
#include "base/unicode.h"
#include "files/root.h"
#include "payload/catalogue.h"

/* ---- Local operations ---- */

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

static int write_entry(struct root *r, const char *subdir, const char *relpath, int index, int flags)
{
    if (index < 0 || index >= PAYLOAD_COUNT) {
        set_failure_message("No payload entry for \"%s%s\".", subdir, relpath);
        return -1;
    }
    const char *root = root_path(r);
    // Every folder on the way is a prefix of the file's path, so once that
    // fits, they all do; nothing is made for a path that does not.
    char path[MAX_PATH_BYTES + 1];
    if (!join_path(path, sizeof path, "Unable to write file", root, subdir, relpath))
        return -1;
    size_t root_length = strlen(root);
    if (has_parent_step(path + root_length)) {
        set_failure_message("Unable to write file \"%s%s\": the path leaves \"%s\".", subdir, relpath, root);
        return -1;
    }
    // The folders of subdir and relpath, from the outside in.
    const char *slash = strrchr(relpath, '/');
    snprintf(path, sizeof path, "%s%s%.*s", root, subdir, slash ? (int)(slash - relpath) + 1 : 0, relpath);
    if (make_dirs_within(path, r) < 0)
        return -1;

    char name[MAX_PATH_BYTES + 1];
    snprintf(name, sizeof name, "%s%s", subdir, relpath);
    struct write_outcome outcome;
    int written = root_write_file(r, name, payload_data[index], payload_sizes[index],
                                  flags | WRITE_IN_PLACE_WHEN_REFUSED, NULL, &outcome);
    if (written == ROOT_OK)
        return 0;
    if (written == ROOT_OUTSIDE)
        set_failure_message("Unable to write file \"%s%s\": it leads outside \"%s\".", subdir, relpath, root);
    else if (written == ROOT_NOT_REGULAR)
        set_failure_message("Unable to write file \"%s%s\": it is not a regular file.", subdir, relpath);
    else if (written == ROOT_NOT_OURS)
        set_failure_message("Unable to write file \"%s%s\": it has other names, and another owner than its folder.",
                            subdir, relpath);
    else if (outcome.failed == STEP_WRITE)
        set_failure_message("Error while writing to file \"%s%s\".", subdir, relpath);
    else if (outcome.failed == STEP_FLUSH || outcome.failed == STEP_FINISH)
        set_failure_message("Error after writing to file \"%s%s\".", subdir, relpath);
    else if (outcome.failed == STEP_CLOSE)
        set_failure_message("Error closing file \"%s%s\".", subdir, relpath);
    else
        set_failure_message("Unable to write file \"%s%s\".", subdir, relpath);
    return -1;
}

/* ---- Public operations ---- */

int open_writer_root(const char *path, int use, struct root **out)
{
    int opened = root_open(path, (root_use)use, out);
    if (opened == ROOT_NO_MEMORY) {
        set_failure_message("Unable to allocate memory to open \"%s\".", path);
        return -1;
    }
    if (opened != ROOT_OK) {
        set_failure_message("Directory \"%s\" does not exist!", path);
        return -1;
    }
    return 0;
}

int make_dirs_within(const char *path, struct root *r)
{
    const char *root = root_path(r);
    size_t root_length = strlen(root);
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
    int status = root_make_folders(r, made, &failed_at);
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
    struct file_state state;
    int found = root_stat(r, below, 0, &state);
    if (found == ROOT_OK && state.kind == KIND_FOLDER)
        return 0;
    if (found == ROOT_OUTSIDE)
        set_failure_message("Directory \"%s\" leads outside \"%s\".", path, root);
    else
        set_failure_message("Could not create directory \"%s\"!", path);
    return -1;
}

int write_payload_entry(struct root *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, 0);
}

int write_payload_entry_durable(struct root *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, WRITE_DURABLE);
}
