#include "payload/writer.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>

#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "payload/safe_file.h"

/* ---- Local operations ---- */

// Joins up to three texts into out (260 bytes); false when they do not fit,
// so that nothing is ever written to a shortened path.
static bool join_path(char (&out)[MAX_PATH_CHARS + 1], const char *a, const char *b, const char *c,
                      size_t c_len)
{
    int n = snprintf(out, sizeof out, "%s%s%.*s", a, b, (int)c_len, c);
    return n >= 0 && (size_t)n < sizeof out;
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

/* ---- Public operations ---- */

bool dir_exists(const char *path)
{
    DIR *dir = opendir(path);
    if (!dir)
        return false;
    closedir(dir);
    return true;
}

// Names the first folder of path, from the root outwards, that a link takes
// outside the root.
static int refuse_outside(const char *path, const char *root)
{
    char prefix[MAX_PATH_CHARS + 1];
    size_t root_len = strlen(root);
    size_t path_len = strlen(path);
    for (size_t i = root_len; i < path_len && i < MAX_PATH_CHARS; i++) {
        if (path[i] != '/' && i + 1 != path_len)
            continue;
        memcpy(prefix, path, i + 1);
        prefix[i + 1] = '\0';
        if (dir_exists(prefix) && !lies_within(root, prefix)) {
            set_failure_message("Directory \"%s\" leads outside \"%s\".", prefix, root);
            return -1;
        }
    }
    set_failure_message("Directory \"%s\" leads outside \"%s\".", path, root);
    return -1;
}

int make_dirs_within(const char *path, const char *root)
{
    if (dir_exists(path))
        return lies_within(root, path) ? 0 : refuse_outside(path, root);
    if (!dir_exists(root)) {
        set_failure_message("Directory \"%s\" does not exist!", root);
        return -1;
    }
    size_t root_len = strlen(root);
    if (strncmp(path, root, root_len) != 0 || has_parent_step(path + root_len)) {
        set_failure_message("Trying to create directory \"%s\", but not within \"%s\"", path, root);
        return -1;
    }
    char prefix[MAX_PATH_CHARS + 1];
    size_t path_len = strlen(path);
    for (size_t i = root_len; i < path_len; i++) {
        if (path[i] != '/')
            continue;
        if (i + 1 > MAX_PATH_CHARS) {
            set_failure_message("Directory \"%.*s\" is longer than %d characters.", (int)(i + 1), path,
                                MAX_PATH_CHARS);
            return -1;
        }
        memcpy(prefix, path, i + 1);
        prefix[i + 1] = '\0';
        if (dir_exists(prefix)) {
            if (!lies_within(root, prefix))
                return refuse_outside(prefix, root);
            continue;
        }
        if (safe_make_dir(root, prefix) != 0) {
            if (dir_exists(prefix) && !lies_within(root, prefix))
                return refuse_outside(prefix, root);
            set_failure_message("Unable to create directory \"%s\".", prefix);
            return -1;
        }
        if (!dir_exists(prefix)) {
            set_failure_message("Could not create directory \"%s\"!", prefix);
            return -1;
        }
    }
    if (dir_exists(path))
        return 0;
    set_failure_message("Could not create directory \"%s\"!", path);
    return -1;
}

// The writer of both public forms; whole: the file is old or new after any fault.
static int write_entry(const char *root, const char *subdir, const char *relpath, int index, bool whole)
{
    char path[MAX_PATH_CHARS + 1];
    if (index < 0 || index >= PAYLOAD_COUNT) {
        set_failure_message("No payload entry for \"%s%s\".", subdir, relpath);
        return -1;
    }
    // Every folder on the way is a prefix of the file's path, so once that
    // fits, they all do; nothing is made for a path that does not.
    if (!join_path(path, root, subdir, relpath, strlen(relpath))) {
        set_failure_message("Unable to write file \"%s%s\": the path is longer than %d characters.", subdir,
                            relpath, MAX_PATH_CHARS);
        return -1;
    }
    if (has_parent_step(path + strlen(root))) {
        set_failure_message("Unable to write file \"%s%s\": the path leaves \"%s\".", subdir, relpath, root);
        return -1;
    }
    join_path(path, root, subdir, "", 0);
    if (make_dirs_within(path, root) < 0)
        return -1;
    for (const char *slash = strchr(relpath, '/'); slash; slash = strchr(slash + 1, '/')) {
        join_path(path, root, subdir, relpath, (size_t)(slash - relpath) + 1);
        if (make_dirs_within(path, root) < 0)
            return -1;
    }
    join_path(path, root, subdir, relpath, strlen(relpath));
    struct safe_file file;
    int opened = safe_begin(&file, root, path, whole ? WRITE_WHOLE : WRITE_IN_PLACE);
    if (opened == SAFE_OUTSIDE) {
        set_failure_message("Unable to write file \"%s%s\": it leads outside \"%s\".", subdir, relpath, root);
        return -1;
    }
    if (opened == SAFE_NOT_REGULAR) {
        set_failure_message("Unable to write file \"%s%s\": it is not a regular file.", subdir, relpath);
        return -1;
    }
    if (opened < 0) {
        set_failure_message("Unable to write file \"%s%s\".", subdir, relpath);
        return -1;
    }
    size_t size = payload_sizes[index];
    if (file_ops.write_file(payload_data[index], size, file.file) != size) {
        set_failure_message("Error while writing to file \"%s%s\".", subdir, relpath);
        safe_abandon(&file);
        return -1;
    }
    if (safe_flush(&file) != 0) {
        set_failure_message("Error after writing to file \"%s%s\".", subdir, relpath);
        safe_abandon(&file);
        return -1;
    }
    int finished = safe_finish(&file);
    if (finished == -1) {
        set_failure_message("Error closing file \"%s%s\".", subdir, relpath);
        return -1;
    }
    if (finished < 0) {
        set_failure_message("Unable to write file \"%s%s\".", subdir, relpath);
        return -1;
    }
    return 0;
}

int write_payload_entry(const char *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, false);
}

int write_payload_entry_whole(const char *root, const char *subdir, const char *relpath, int index)
{
    return write_entry(root, subdir, relpath, index, true);
}
