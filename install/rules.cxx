#include "install/rules.h"

#include <stdio.h>
#include <string.h>

#include "arduino/location.h"
#include "base/message.h"
#include "base/path_join.h"
#include "base/text.h"
#include "base/unicode.h"
#include "files/in_use.h"
#include "files/root.h"
#include "install/board_list.h"
#include "install/class_archive.h"
#include "install/install_inputs.h"
#include "install/library_selection.h"
#include "payload/catalogue.h"
#include "payload/writer.h"

/* ---- Local operations ---- */

static bool is_obsolete_marker(int index)
{
    static const char marker[] = "// this file no longer used";
    // sizeof counts the terminator, so the entry must be 28 bytes: the 27 characters of the text
    // and one more byte, which is not compared and may be a line end.
    return payload_sizes[index] == sizeof marker && memcmp(payload_data[index], marker, sizeof marker - 1) == 0;
}

static bool is_tool(const char *name)
{
    static const char *const prefixes[] = {
        "zorvik_reboot", "zorvik_restart", "zorvik_post_compile", "zorvik_gateway", "mkdiskimg", "zorvik.app/",
    };
    for (const char *prefix : prefixes) {
        if (starts_with(name, prefix))
            return true;
    }
    // These two must match whole, so that another name which merely begins with "zorvik" is not
    // taken for a tool.
    return strcmp(name, "zorvik") == 0 || strcmp(name, "zorvik.exe") == 0;
}

static int skip(struct entry_plan *plan, const char *reason)
{
    plan->action = ENTRY_SKIPPED;
    plan->reason = reason;
    return 0;
}

// The entry goes to the folder that key names, at relpath.
static int place(const struct install_inputs *in, struct entry_plan *plan, entry_action action, const char *key,
                 const char *relpath)
{
    char folder[256];
    if (required_location(&in->release, key, folder) < 0)
        return -1;
    snprintf(plan->subdir, sizeof plan->subdir, "%s", folder);
    plan->action = action;
    plan->relpath = relpath;
    return 0;
}

// The core folder part of rest joins the cores folder; a file straight under
// cores/ goes into the cores folder itself.
static int place_core(const struct install_inputs *in, struct entry_plan *plan, const char *rest)
{
    char cores[256];
    if (required_location(&in->release, "CORES_SUBDIR", cores) < 0)
        return -1;
    const char *slash = strrchr(rest, '/');
    size_t folder_length = slash ? (size_t)(slash - rest) + 1 : 0;
    if (!join_path(plan->subdir, sizeof plan->subdir, "Unable to write file", "", cores, rest, folder_length))
        return -1;
    plan->action = ENTRY_WRITTEN;
    plan->relpath = rest + folder_length;
    return 0;
}

static int place_optional_library(const struct install_inputs *in, struct entry_plan *plan, const char *name)
{
    const char *rest = name + strlen(optional_library_prefix);
    if (!strchr(rest, '/'))
        return skip(plan, "shown on the library page");
    char library[256];
    if (optional_library_name(name, library) == 0)
        return skip(plan, "not a library of the library page");
    if (!library_selected(&in->libraries, library))
        return skip(plan, "library not chosen");
    return place(in, plan, ENTRY_WRITTEN, "LIBRARY_SUBDIR", rest);
}

// Removes the core file that a marker entry stands for, when it is there.
static int remove_obsolete_core(struct root *root, const char *cores, const char *rest)
{
    char path[MAX_PATH_BYTES + 1];
    if (!join_path(path, sizeof path, "Unable to delete", root_path(root), cores, rest))
        return -1;
    // Nothing to do unless a file there opens for reading, through a link
    // wherever it leads (a folder and a FIFO do not), or another program
    // holds it so that it does not; a link goes itself, never what it leads to.
    char name[MAX_PATH_BYTES + 1];
    snprintf(name, sizeof name, "%s%s", cores, rest);
    if (!root_file_opens(root, name, LOOK_OUTSIDE) && !root_in_use())
        return 0;
    int removed = root_remove_file(root, name, NULL);
    if (removed == ROOT_OUTSIDE) {
        set_failure_message("Unable to delete \"%s%s\": it leads outside \"%s\".", cores, rest, root_path(root));
        return -1;
    }
    if (removed != ROOT_OK) {
        set_failure_message("Unable to delete \"%s%s\".", cores, rest);
        return -1;
    }
    return 0;
}

// Without a release every entry would count as its own release's.
static bool release_known(const struct install_inputs *in)
{
    if (in->release.length > 0)
        return true;
    set_failure_message("No supported Arduino release is recognised in \"%s\".", root_path(in->root));
    return false;
}

// Where a planned entry lands, below the Arduino folder: *folder_length
// characters of out are its folder.
static void destination_of(const struct entry_plan *plan, char (&out)[2 * MAX_PATH_BYTES + 2], size_t *folder_length)
{
    if (plan->action == ENTRY_PATCHED) {
        snprintf(out, sizeof out, "%s", plan->subdir);
    } else {
        snprintf(out, sizeof out, "%s%s", plan->subdir, plan->relpath);
    }
    const char *slash = strrchr(out, '/');
    *folder_length = slash ? (size_t)(slash - out) + 1 : 0;
}

// -1 and the message of the step that would meet it when the planned entry's
// destination lies behind a link that leads out of the folder (or, for the
// board list and the archive, which are read, is such a link); 0 otherwise.
static int check_destination(struct root *root, const struct entry_plan *plan, char (&last_folder)[2 * MAX_PATH_BYTES + 2])
{
    char name[2 * MAX_PATH_BYTES + 2];
    size_t folder_length;
    destination_of(plan, name, &folder_length);
    char folder[2 * MAX_PATH_BYTES + 2];
    snprintf(folder, sizeof folder, "%.*s", (int)folder_length, name);
    // Most entries share their folder with the one before.
    if (strcmp(folder, last_folder) != 0) {
        size_t failed_at = 0;
        if (root_find_folders(root, folder, &failed_at) == ROOT_OUTSIDE) {
            set_failure_message("Directory \"%s%.*s\" leads outside \"%s\".", root_path(root), (int)failed_at,
                                folder, root_path(root));
            return -1;
        }
        snprintf(last_folder, sizeof last_folder, "%s", folder);
    }
    if (plan->action != ENTRY_MERGED && plan->action != ENTRY_PATCHED)
        return 0;
    struct file_state state;
    if (root_stat(root, name, 0, &state) != ROOT_OUTSIDE)
        return 0;
    if (plan->action == ENTRY_MERGED)
        set_failure_message("Unable to read \"%sboards.txt\": it leads outside \"%s\".", plan->subdir,
                            root_path(root));
    else
        set_failure_message("Unable to open file \"%s\": it leads outside \"%s\".", plan->subdir, root_path(root));
    return -1;
}

/* ---- Public operations ---- */

int plan_entry(const struct install_inputs *in, int index, struct entry_plan *plan)
{
    plan->action = ENTRY_SKIPPED;
    plan->subdir[0] = '\0';
    plan->relpath = "";
    plan->reason = "";
    plan->antivirus = false;
    if (index < 0 || index >= PAYLOAD_COUNT) {
        set_failure_message("No payload entry %d.", index);
        return -1;
    }
    const char *name = payload_names[index];
    const char *tag = in->release.tag;
    size_t tag_length = strlen(tag);
    if (tag_length == 0) {
        set_failure_message("No supported Arduino release is recognised.");
        return -1;
    }

    // The tag has at most 63 characters, so each of these fits.
    char release[80], board_list[96], keywords[96], windows[96], libraries[96], examples[96];
    snprintf(release, sizeof release, "%s/", tag);
    snprintf(board_list, sizeof board_list, "%s/boards.txt", tag);
    snprintf(keywords, sizeof keywords, "%s/keywords.txt", tag);
    snprintf(windows, sizeof windows, "%s/WINDOWS/", tag);
    snprintf(libraries, sizeof libraries, "%s/libraries/", tag);
    snprintf(examples, sizeof examples, "%s/examples/", tag);

    if (name[0] >= '0' && name[0] <= '9' && strncmp(name, tag, tag_length) != 0)
        return skip(plan, "another Arduino release's file");
    if (ends_with(name, ".inf"))
        return skip(plan, "the driver's INF, installed with the driver");
    if (strcmp(name, board_list) == 0)
        return place(in, plan, ENTRY_MERGED, "BOARDS_SUBDIR", "boards.txt");
    if (is_tool(name)) {
        plan->antivirus = true;
        return place(in, plan, ENTRY_WRITTEN, "TOOL_SUBDIR", name);
    }
    if (starts_with(name, release) && ends_with(name, ".java")) {
        snprintf(plan->subdir, sizeof plan->subdir, "src/");
        plan->action = ENTRY_WRITTEN;
        plan->relpath = name + strlen(release);
        return 0;
    }
    if (strcmp(name, keywords) == 0)
        return place(in, plan, ENTRY_WRITTEN, "KEYWORDS_SUBDIR", "keywords.txt");
    if (starts_with(name, windows)) {
        // The manifest and the release's rule files never go into the archive.
        if (!ends_with(name, ".class"))
            return skip(plan, "the installer's own rules for this release");
        plan->antivirus = true;
        return place(in, plan, ENTRY_PATCHED, "ARDUINO_JAR_FILE", name + strlen(windows));
    }
    if (starts_with(name, "cores/")) {
        if (is_obsolete_marker(index))
            return place(in, plan, ENTRY_REMOVED, "CORES_SUBDIR", name + strlen("cores/"));
        return place_core(in, plan, name + strlen("cores/"));
    }
    if (starts_with(name, libraries))
        return place(in, plan, ENTRY_WRITTEN, "LIBRARY_SUBDIR", name + strlen(libraries));
    if (starts_with(name, "examples/"))
        return place(in, plan, ENTRY_WRITTEN, "EXAMPLES_SUBDIR", name + strlen("examples/"));
    if (starts_with(name, examples))
        return place(in, plan, ENTRY_WRITTEN, "EXAMPLES_SUBDIR", name + strlen(examples));
    if (starts_with(name, optional_library_prefix))
        return place_optional_library(in, plan, name);
    return skip(plan, "the installer's own picture");
}

size_t planned_path_length(const struct entry_plan *plan)
{
    switch (plan->action) {
    // A skipped entry builds no path, so a library that is not chosen cannot make the folder's
    // path count as too long.
    case ENTRY_SKIPPED:
        return 0;
    case ENTRY_PATCHED:
        return strlen(plan->subdir);  // the member lives inside the archive
    default:
        return strlen(plan->subdir) + strlen(plan->relpath);
    }
}

int install_entry(const struct install_inputs *in, int index, struct entry_plan *plan_out)
{
    struct entry_plan own;
    struct entry_plan &plan = plan_out ? *plan_out : own;
    memset(&plan, 0, sizeof plan);
    plan.relpath = plan.reason = "";
    if (!release_known(in) || plan_entry(in, index, &plan) < 0)
        return -1;
    struct root *root = in->root;
    int done = 0;
    switch (plan.action) {
    case ENTRY_SKIPPED:
        break;
    case ENTRY_WRITTEN:
        done = write_payload_entry(root, plan.subdir, plan.relpath, index);
        break;
    case ENTRY_PATCHED:
        done = patch_class_archive(root, &in->release, index, plan.relpath);
        break;
    case ENTRY_MERGED:
        done = merge_board_list(root, &in->release, index);
        break;
    case ENTRY_REMOVED:
        done = remove_obsolete_core(root, plan.subdir, plan.relpath);
        break;
    }
    // The step's message names the file; when another program held it, one
    // more sentence says so.
    if (done < 0)
        add_in_use_sentence();
    return done;
}

int check_install_paths(const struct install_inputs *in)
{
    if (!release_known(in))
        return -1;
    struct root *root = in->root;
    struct entry_plan plan;
    size_t longest = 0;
    char longest_path[2 * MAX_PATH_BYTES + 2] = "";
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0)
            return -1;
        size_t length = planned_path_length(&plan);
        if (length <= longest)
            continue;
        longest = length;
        snprintf(longest_path, sizeof longest_path, "%s%s", plan.subdir,
                 plan.action == ENTRY_PATCHED ? "" : plan.relpath);
    }
    // The root is the user's text; the names below it are the catalogue's ASCII.
    size_t root_length = path_chars(root_path(root));
    if (root_length + longest > MAX_PATH_CHARS) {
        int most = longest < MAX_PATH_CHARS ? (int)(MAX_PATH_CHARS - longest) : 0;
        set_failure_message("The Arduino folder's path is too long: it has %d characters with its final \"/\", "
                            "and at most %d work for this install. Its longest path below the folder, \"%s\", "
                            "would make a path of %d characters, and a path may have at most %d.",
                            (int)root_length, most, longest_path, (int)(root_length + longest), MAX_PATH_CHARS);
        return -1;
    }
    return 0;
}

int check_install_destinations(const struct install_inputs *in)
{
    if (!release_known(in))
        return -1;
    struct entry_plan plan;
    char last_folder[2 * MAX_PATH_BYTES + 2] = "\1";  // no folder's name
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0)
            return -1;
        if (plan.action != ENTRY_SKIPPED && check_destination(in->root, &plan, last_folder) < 0)
            return -1;
    }
    return 0;
}

bool entry_is_ours_alone(int index)
{
    if (index < 0 || index >= PAYLOAD_COUNT)
        return false;
    const char *name = payload_names[index];
    if (is_tool(name) || starts_with(name, "cores/") || starts_with(name, "examples/"))
        return true;
    char library[256];
    if (optional_library_name(name, library) > 0)
        return true;
    // A release's library of ours goes by our name; the release's own do not.
    const char *slash = strchr(name, '/');
    if (name[0] >= '0' && name[0] <= '9' && slash && starts_with(slash + 1, "libraries/Zorvik"))
        return true;
    return ends_with(name, ".java");
}
