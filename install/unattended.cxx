#include "install/unattended.h"

#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "driver/admin.h"
#include "driver/driver_steps.h"
#include "install/advice.h"
#include "install/board_list.h"
#include "install/class_archive.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "base/limits.h"
#include "base/message.h"
#include "files/root.h"
#include "base/text_out.h"

/* ---- Local operations ---- */

// How many entries each action takes, by entry_action.
struct entry_counts {
    int of[ENTRY_REMOVED + 1];
};

// What the install did with entries, or what it would do with them.
enum tense { DONE, WOULD };

static void print_counts(FILE *out, const struct entry_counts *counts, tense tense)
{
    print_text(out, "%d %s, %d patched, %d merged, %d skipped", counts->of[ENTRY_WRITTEN],
               tense == WOULD ? "would be written" : "written", counts->of[ENTRY_PATCHED], counts->of[ENTRY_MERGED],
               counts->of[ENTRY_SKIPPED]);
    if (counts->of[ENTRY_REMOVED] > 0)
        print_text(out, ", %d removed", counts->of[ENTRY_REMOVED]);
}

// One line for an entry: what is done with it and where, or why it is skipped.
static void print_plan(FILE *out, int index, const struct entry_plan *plan, tense tense)
{
    static const char *const done[] = {"skipped", "written", "patched", "merged", "removed"};
    static const char *const would[] = {"would skip", "would write", "would patch", "would merge", "would remove"};
    if (tense == WOULD)
        print_text(out, "%-12s  %s", would[plan->action], payload_names[index]);
    else
        print_text(out, "%-7s  %s", done[plan->action], payload_names[index]);
    if (plan->action == ENTRY_SKIPPED)
        print_text(out, ": %s\n", plan->reason);
    else if (plan->action == ENTRY_PATCHED)
        print_text(out, " -> %s in %s\n", plan->relpath, plan->subdir);
    else
        print_text(out, " -> %s%s%s\n", plan->subdir, plan->relpath,
                   plan->action == ENTRY_REMOVED ? ", when it is there" : "");
}

// The progress line on a terminal: redrawn in place with the count, the total
// and the current entry's name as the install page shows it.
static void print_progress(int count, int index)
{
    static int last_width = 0;
    const char *name = payload_names[index];
    const char *slash = strrchr(name, '/');
    int width =
        print_text(stdout, "\rInstalling %d/%d: %.48s", count, PAYLOAD_COUNT, slash ? slash + 1 : name);
    // Blanks over what a longer name left.
    if (width < last_width)
        print_text(stdout, "%*s", last_width - width, "");
    last_width = width;
    fflush(stdout);
}

// The install page's failure, as it would show it.
static int report_failure(void)
{
    print_text(stderr, "ERROR !!!\n%s", failure_advice());
    return -1;
}

static void say(unattended_output output, const char *text)
{
    if (output != OUTPUT_QUIET)
        print_text(stdout, "%s\n", text);
}

// Whether the folder is there at all: 1 for a folder, 0 for something else,
// -1 for nothing (the name in its parent, a drive's or the file system's
// top folder as it is).
static int folder_state(const char *folder)
{
    struct root *opened;
    if (root_open(folder, ROOT_TO_LOOK, &opened) == ROOT_OK) {
        root_close(opened);
        return 1;
    }
    size_t length = strlen(folder);
    size_t end = length > 0 && folder[length - 1] == '/' ? length - 1 : length;
    size_t start = end;
    while (start > 0 && folder[start - 1] != '/')
        start--;
    if (start == end)
        return -1;
    char parent[MAX_PATH_BYTES + 1];
    char name[MAX_PATH_BYTES + 1];
    snprintf(parent, sizeof parent, "%.*s", (int)start, folder);
    snprintf(name, sizeof name, "%.*s", (int)(end - start), folder + start);
    if (root_open(parent, ROOT_TO_LOOK, &opened) != ROOT_OK)
        return -1;
    struct file_state state;
    int found = root_stat(opened, name, 0, &state);
    root_close(opened);
    return found != ROOT_OK || state.kind == KIND_NONE ? -1 : 0;
}

// Opens the folder and recognises its release, as the folder page does: a
// folder of no supported release is refused before anything is written.
// 0 and *root, which the caller closes; -1 after standard error told why.
static int open_recognised(const char *folder, root_use use, struct root **root)
{
    if (root_open(folder, use, root) == ROOT_OK && recognise_arduino_folder(*root))
        return 0;
    root_close(*root);
    *root = NULL;
    int state = folder_state(folder);
    if (state < 0) {
        print_text(stderr, "\"%s\" does not exist.\n", folder);
        return -1;
    }
    if (state == 0) {
        print_text(stderr, "\"%s\" is not a folder.\n", folder);
        return -1;
    }
    // A file of the release that another program holds tells nothing of the release.
    if (const char *in_use = recognition_in_use_message()) {
        print_text(stderr, "%s\n", in_use);
        return -1;
    }
    // "0022, 1.0-rc1" is said "0022 or 1.0-rc1".
    const char *releases = supported_versions_text();
    const char *last = strstr(releases, ", ");
    for (const char *next = last; next; next = strstr(next + 2, ", "))
        last = next;
    if (last)
        print_text(stderr, "\"%s\" is not an Arduino %.*s or %s folder.\n", folder, (int)(last - releases),
                   releases, last + 2);
    else
        print_text(stderr, "\"%s\" is not an Arduino %s folder.\n", folder, releases);
    return -1;
}

// What the driver page's Next (install) or Update Driver does, with the
// page's own texts.
static int driver_step(driver_mode driver, unattended_output output)
{
    scan_driver();
    // Where the system serves the boards itself there is nothing to install
    // or update; where it takes only signed drivers, ours cannot be installed.
    driver_route route = system_driver_route();
    if (route == DRIVER_ROUTE_SYSTEM) {
        say(output, driver_system_command_text);
        return 0;
    }
    if (route == DRIVER_ROUTE_SIGNED_ONLY) {
        print_text(stderr, "%s\n", driver_signed_only_command_text);
        return -1;
    }
    if (const char *unprepared = driver_unprepared_text()) {
        print_text(stderr, "%s\n", unprepared);
        return -1;
    }
    if (driver == DRIVER_INSTALL) {
        if (driver_installed) {
            say(output, driver_installed_text);
            return 0;
        }
        if (!is_administrator()) {
            print_text(stderr, "%s\n", driver_administrator_text);
            return -1;
        }
        // No window parents the system's dialogs.
        if (install_driver(0) < 0) {
            print_text(stderr, "%s\n", failure_message());
            return -1;
        }
        say(output, driver_installed_text);
        return 0;
    }
    if (!driver_installed) {
        print_text(stderr, "The USB Serial driver is not installed, so there is nothing to update: "
                   "--driver install installs it.\n");
        return -1;
    }
    if (!is_administrator()) {
        print_text(stderr, "Updating the USB Serial driver needs Administrator access: run this installer "
                   "as administrator.\n");
        return -1;
    }
    say(output, update_driver(0));
    return 0;
}

// Goes through the catalogue in install order, shows each entry as output
// asks, installs it when install is set, and counts the actions. 0, or -1
// after the failure and its advice.
static int walk_catalogue(struct root *root, bool install, unattended_output output, struct entry_counts *counts)
{
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(i, &plan) < 0)
            return report_failure();
        if (output == OUTPUT_PROGRESS)
            print_progress(i + 1, i);
        if (install && install_entry(root, i) < 0) {
            if (output == OUTPUT_PROGRESS)
                print_text(stdout, "\n");
            fflush(stdout);
            return report_failure();
        }
        // An entry's line tells what was done, so it follows the work.
        if (output == OUTPUT_LINES)
            print_plan(stdout, i, &plan, install ? DONE : WOULD);
        counts->of[plan.action]++;
    }
    return 0;
}

static int install_in(struct root *root, driver_mode driver, unattended_output output)
{
    const char *folder = root_path(root);
    if (check_install_paths(root) < 0 || check_install_destinations(root) < 0)
        return report_failure();
    if (driver != DRIVER_SKIP && driver_step(driver, output) < 0)
        return -1;
    struct entry_counts counts = {};
    if (walk_catalogue(root, true, output, &counts) < 0)
        return -1;
    if (output != OUTPUT_QUIET) {
        print_text(stdout, "%sInstalled into \"%s\": ", output == OUTPUT_PROGRESS ? "\n" : "", folder);
        print_counts(stdout, &counts, DONE);
        print_text(stdout, ".\n");
    }
    return 0;
}

static int list_in(struct root *root)
{
    struct entry_counts counts = {};
    if (walk_catalogue(root, false, OUTPUT_LINES, &counts) < 0)
        return -1;
    print_counts(stdout, &counts, WOULD);
    print_text(stdout, "\n");
    fflush(stdout);
    // As the install would: a folder whose paths do not fit, or lead outside it, is refused.
    if (check_install_paths(root) < 0 || check_install_destinations(root) < 0)
        return report_failure();
    return 0;
}

// What the check of one folder found.
struct verify_counts {
    int files, classes, lists, checked, differ;
};

static void differs(struct verify_counts *v, const char *how, const char *what, const char *where)
{
    print_text(stdout, "%-10s %s%s\n", how, what, where);
    v->differ++;
}

// Whether the stream holds exactly the size bytes: sizes first, then the
// bytes in pieces, so that a file of any size costs little memory.
static bool holds_exactly(FILE *file, const struct file_state *state, const unsigned char *bytes, size_t size)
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
    unsigned char more;
    return fread(&more, 1, 1, file) == 0 && !ferror(file);
}

static void verify_file(struct root *root, int index, const struct entry_plan *plan, struct verify_counts *v)
{
    char name[2 * MAX_PATH_CHARS + 2];
    snprintf(name, sizeof name, "%s%s", plan->subdir, plan->relpath);
    v->files++;
    struct file_state state;
    int status;
    FILE *file = root_open_stream(root, name, 0, &state, &status);
    if (!file && status == ROOT_MISSING) {
        differs(v, "missing", name, "");
        return;
    }
    bool same = file && holds_exactly(file, &state, payload_data[index], payload_sizes[index]);
    if (file)
        fclose(file);
    if (!same)
        differs(v, "different", name, status == ROOT_OUTSIDE ? " (it leads outside the folder)" : "");
}

static void verify_member(struct zip *archive, int index, const struct entry_plan *plan, struct verify_counts *v)
{
    char where[MAX_PATH_CHARS + 8];
    snprintf(where, sizeof where, " in %s", plan->subdir);
    v->classes++;
    if (!archive) {
        differs(v, "missing", plan->relpath, where);
        return;
    }
    switch (compare_member(archive, plan->relpath, payload_data[index], payload_sizes[index])) {
    case MEMBER_SAME: break;
    case MEMBER_MISSING: differs(v, "missing", plan->relpath, where); break;
    default: differs(v, "different", plan->relpath, where); break;
    }
}

static int verify_in(struct root *root)
{
    const char *folder = root_path(root);
    struct verify_counts v = {};
    struct zip *archive = NULL;
    bool archive_opened = false;
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(i, &plan) < 0) {
            close_class_archive(archive);
            return report_failure();
        }
        char name[2 * MAX_PATH_CHARS + 2];
        snprintf(name, sizeof name, "%s%s", plan.subdir, plan.relpath);
        switch (plan.action) {
        case ENTRY_WRITTEN:
            verify_file(root, i, &plan, &v);
            break;
        case ENTRY_PATCHED:
            if (!archive_opened) {
                archive = open_class_archive(root);
                archive_opened = true;
                if (!archive)
                    print_text(stdout, "%-10s %s (no zip archive there)\n", "missing", plan.subdir);
            }
            verify_member(archive, i, &plan, &v);
            break;
        case ENTRY_MERGED:
            v.lists++;
            switch (check_board_list(root, i)) {
            case BOARD_LIST_IN_PLACE: break;
            case BOARD_LIST_MISSING: differs(&v, "missing", name, ""); break;
            default: differs(&v, "different", name, " (it does not end with the Zorvik boards alone)"); break;
            }
            break;
        case ENTRY_REMOVED:
            v.files++;
            if (root_file_opens(root, name, LOOK_OUTSIDE))
                differs(&v, "present", name, " (an obsolete core file)");
            break;
        case ENTRY_SKIPPED:
            break;
        }
    }
    close_class_archive(archive);
    int checked = v.files + v.classes + v.lists;
    if (v.differ == 0) {
        print_text(stdout, "Everything is in place in \"%s\": %d files, %d classes and the board list.\n", folder,
                   v.files, v.classes);
        return 0;
    }
    // The install refuses a folder whose paths do not fit, so it cannot mend that one.
    if (check_install_paths(root) < 0)
        print_text(stdout,
                   "%d of %d differ in \"%s\". %s So the installer cannot mend it there: move the Arduino folder "
                   "to a shorter path and run the installer again.\n",
                   v.differ, checked, folder, failure_message());
    else
        print_text(stdout, "%d of %d differ in \"%s\". Running the installer again mends it.\n", v.differ, checked,
                   folder);
    return 1;
}

/* ---- Public operations ---- */

int unattended_verify(const char *folder)
{
    struct root *root;
    if (open_recognised(folder, ROOT_TO_LOOK, &root) < 0)
        return -1;
    int status = verify_in(root);
    root_close(root);
    fflush(stdout);
    return status;
}

int unattended_install(const char *folder, driver_mode driver, unattended_output output)
{
    // The folder recognised is the folder installed into: opened once, for both.
    struct root *root;
    if (open_recognised(folder, ROOT_TO_WRITE, &root) < 0)
        return -1;
    int status = install_in(root, driver, output);
    root_close(root);
    return status;
}

int unattended_list(const char *folder)
{
    struct root *root;
    if (open_recognised(folder, ROOT_TO_LOOK, &root) < 0)
        return -1;
    int status = list_in(root);
    root_close(root);
    return status;
}
