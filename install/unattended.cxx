#include "install/unattended.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "driver/admin.h"
#include "driver/driver_steps.h"
#include "install/advice.h"
#include "install/board_list.h"
#include "install/class_archive.h"
#include "install/entry_lines.h"
#include "install/install_inputs.h"
#include "install/originals.h"
#include "install/restore.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "base/limits.h"
#include "base/message.h"
#include "files/root.h"
#include "files/run_log.h"
#include "base/text_out.h"

/* ---- Local operations ---- */

// Where a run's lines go: the console as output says, the log all of them.
struct teller {
    unattended_output output;
    struct run_log *log;
};

static void vtell(const struct teller *t, FILE *stream, bool on_console, const char *format, va_list args)
{
    char text[8192];
    vsnprintf(text, sizeof text, format, args);
    if (on_console)
        print_text(stream, "%s", text);
    log_text(t->log, text);
}

// Text for the user: on standard error always, on standard output unless
// the run is quiet; into the log either way.
static void tell(const struct teller *t, FILE *stream, const char *format, ...) ZW_PRINTF(3, 4);
static void tell(const struct teller *t, FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vtell(t, stream, stream == stderr || t->output != OUTPUT_QUIET, format, args);
    va_end(args);
}

// A line of the plain form: on standard output into a file or a pipe (on a
// terminal the progress line stands for it), into the log always.
static void tell_line(const struct teller *t, const char *format, ...) ZW_PRINTF(2, 3);
static void tell_line(const struct teller *t, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vtell(t, stdout, t->output == OUTPUT_LINES, format, args);
    va_end(args);
}

// The progress line on a terminal: redrawn in place with the count, the total
// and the current entry's name as the install page shows it.
static void print_progress(const char *doing, int count, int total, const char *name)
{
    static int last_width = 0;
    const char *slash = strrchr(name, '/');
    int width = total > 0 ? print_text(stdout, "\r%s %d/%d: %.48s", doing, count, total, slash ? slash + 1 : name)
                          : print_text(stdout, "\r%s %d: %.48s", doing, count, slash && slash[1] ? slash + 1 : name);
    // Blanks over what a longer name left.
    if (width < last_width)
        print_text(stdout, "%*s", last_width - width, "");
    last_width = width;
    fflush(stdout);
}

// The install page's failure, as it would show it; antivirus is the hint of
// the entry that failed.
static int report_failure(const struct teller *t, bool antivirus = false)
{
    tell(t, stderr, "ERROR !!!\n%s", failure_advice(antivirus));
    return -1;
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

// Opens the folder and recognises its release into the inputs, as the folder
// page does: a folder of no supported release is refused before anything is
// written. 0 with the folder held, which the caller closes; -1 after
// standard error told why.
static int open_recognised(struct install_inputs *in, const char *folder, root_use use, const struct teller *t)
{
    if (open_install_folder(in, folder, use))
        return 0;
    int state = folder_state(folder);
    if (state < 0) {
        tell(t, stderr, "\"%s\" does not exist.\n", folder);
        return -1;
    }
    if (state == 0) {
        tell(t, stderr, "\"%s\" is not a folder.\n", folder);
        return -1;
    }
    // A file of the release that another program holds tells nothing of the release.
    if (const char *in_use = recognition_in_use_message()) {
        tell(t, stderr, "%s\n", in_use);
        return -1;
    }
    // "0022, 1.0-rc1" is said "0022 or 1.0-rc1".
    const char *releases = supported_versions_text();
    const char *last = strstr(releases, ", ");
    for (const char *next = last; next; next = strstr(next + 2, ", "))
        last = next;
    if (last)
        tell(t, stderr, "\"%s\" is not an Arduino %.*s or %s folder.\n", folder, (int)(last - releases), releases,
             last + 2);
    else
        tell(t, stderr, "\"%s\" is not an Arduino %s folder.\n", folder, releases);
    return -1;
}

// Takes the installer's lock of the folder before anything is written: a run
// that another holds is refused. Where the system has no lock for the folder
// the run goes on without one.
static bool locked(struct root *root, const struct teller *t)
{
    if (root_lock(root) != ROOT_BUSY)
        return true;
    tell(t, stderr,
         "Another run of the installer is working in \"%s\" now, so this one wrote nothing there. Run it again "
         "once that one has ended.\n",
         root_path(root));
    return false;
}

// What the driver page's Next (install) or Update Driver does, with the
// page's own texts, on the driver check's decision; *restart is set when
// Windows asks for a restart.
static int take_driver_step(struct driver_state *state, driver_mode driver, const struct teller *t, bool *restart)
{
    switch (check_driver(state)) {
    case DRIVER_BY_SYSTEM:
        tell(t, stdout, "%s\n", driver_system_command_text);
        return 0;
    case DRIVER_SIGNED_ONLY:
        tell(t, stderr, "%s\n", driver_signed_only_command_text);
        return -1;
    case DRIVER_UNPREPARED:
        tell(t, stderr, "%s\n", state->unprepared_text);
        return -1;
    case DRIVER_INSTALLED:
    case DRIVER_MISSING:
        break;
    }
    if (driver == DRIVER_INSTALL) {
        if (state->installed) {
            tell(t, stdout, "%s\n", driver_installed_text);
            return 0;
        }
        if (!is_administrator()) {
            tell(t, stderr, "%s\n", driver_administrator_text);
            return -1;
        }
        // No window parents the system's dialogs, and no dialog asks for the
        // restart: the exit status tells it.
        if (install_driver(state, 0, restart) < 0) {
            tell(t, stderr, "%s\n", failure_message());
            return -1;
        }
        tell(t, stdout, "%s\n", driver_installed_text);
        return 0;
    }
    if (!state->installed) {
        tell(t, stderr, "The USB Serial driver is not installed, so there is nothing to update: "
                        "--driver install installs it.\n");
        return -1;
    }
    if (!is_administrator()) {
        tell(t, stderr, "Updating the USB Serial driver needs Administrator access: run this installer "
                        "as administrator.\n");
        return -1;
    }
    tell(t, stdout, "%s\n", update_driver(state, 0, restart));
    return 0;
}

static int driver_step(driver_mode driver, const struct teller *t, bool *restart)
{
    // The run's own; the window's driver page keeps another.
    struct driver_state state = {};
    int done = take_driver_step(&state, driver, t, restart);
    forget_driver_state(&state);
    return done;
}

// Goes through the catalogue in install order, shows each entry as output
// asks, installs it when install is set, and counts the actions. 0, or -1
// after the failure and its advice.
static int walk_catalogue(const struct install_inputs *in, bool install, const struct teller *t,
                          struct entry_counts *counts)
{
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0)
            return report_failure(t);
        if (t->output == OUTPUT_PROGRESS)
            print_progress("Installing", i + 1, PAYLOAD_COUNT, payload_names[i]);
        if (install && install_entry(in, i, NULL) < 0) {
            if (t->output == OUTPUT_PROGRESS)
                print_text(stdout, "\n");
            fflush(stdout);
            return report_failure(t, plan.antivirus);
        }
        // An entry's line tells what was done, so it follows the work.
        char line[3 * MAX_PATH_BYTES];
        entry_line(line, sizeof line, i, &plan, install ? DONE : WOULD);
        tell_line(t, "%s\n", line);
        counts->of[plan.action]++;
    }
    return 0;
}

static run_end install_in(const struct install_inputs *in, driver_mode driver, const struct teller *t)
{
    const char *folder = root_path(in->root);
    if (!locked(in->root, t))
        return RUN_BUSY;
    if (check_install_paths(in) < 0 || check_install_destinations(in) < 0) {
        report_failure(t);
        return RUN_FAILED;
    }
    bool restart = false;
    if (driver != DRIVER_SKIP && driver_step(driver, t, &restart) < 0)
        return RUN_FAILED;
    struct entry_counts counts = {};
    if (keep_originals(in) < 0) {
        report_failure(t);
        return RUN_FAILED;
    }
    if (walk_catalogue(in, true, t, &counts) < 0)
        return RUN_FAILED;
    if (t->output == OUTPUT_PROGRESS)
        print_text(stdout, "\n");
    char text[MAX_PATH_BYTES + 200];
    installed_text(text, sizeof text, folder, &counts);
    tell(t, stdout, "%s\n", text);
    if (!restart)
        return RUN_DONE;
    tell(t, stdout, "Windows asks for a restart to finish setting up the USB Serial driver.\n");
    return RUN_RESTART;
}

static int list_in(const struct install_inputs *in, const struct teller *t)
{
    struct entry_counts counts = {};
    if (walk_catalogue(in, false, t, &counts) < 0)
        return -1;
    char text[160];
    counts_text(text, sizeof text, &counts, WOULD);
    tell(t, stdout, "%s\n", text);
    fflush(stdout);
    // As the install would: a folder whose paths do not fit, or lead outside it, is refused.
    if (check_install_paths(in) < 0 || check_install_destinations(in) < 0)
        return report_failure(t);
    return 0;
}

// What the check of one folder found.
struct verify_counts {
    int files, classes, lists, checked, differ;
};

static void differs(const struct teller *t, struct verify_counts *v, const char *how, const char *what,
                    const char *where)
{
    tell(t, stdout, "%-10s %s%s\n", how, what, where);
    v->differ++;
}

static void verify_file(struct root *root, int index, const struct entry_plan *plan, struct verify_counts *v,
                        const struct teller *t)
{
    char name[2 * MAX_PATH_BYTES + 2];
    snprintf(name, sizeof name, "%s%s", plan->subdir, plan->relpath);
    v->files++;
    struct file_state state;
    int status;
    FILE *file = root_open_stream(root, name, 0, &state, &status);
    if (!file && status == ROOT_MISSING) {
        differs(t, v, "missing", name, "");
        return;
    }
    bool same = file && stream_holds_exactly(file, &state, payload_data[index], payload_sizes[index]);
    if (file)
        fclose(file);
    if (!same)
        differs(t, v, "different", name, status == ROOT_OUTSIDE ? " (it leads outside the folder)" : "");
}

static void verify_member(struct zip *archive, int index, const struct entry_plan *plan, struct verify_counts *v,
                          const struct teller *t)
{
    char where[MAX_PATH_BYTES + 8];
    snprintf(where, sizeof where, " in %s", plan->subdir);
    v->classes++;
    if (!archive) {
        differs(t, v, "missing", plan->relpath, where);
        return;
    }
    switch (compare_member(archive, plan->relpath, payload_data[index], payload_sizes[index])) {
    case MEMBER_SAME: break;
    case MEMBER_MISSING: differs(t, v, "missing", plan->relpath, where); break;
    default: differs(t, v, "different", plan->relpath, where); break;
    }
}

static int verify_in(const struct install_inputs *in, const struct teller *t)
{
    struct root *root = in->root;
    const char *folder = root_path(root);
    // A folder that shows nothing of an install (a restored one, say) holds none.
    struct install_traces traces;
    if (find_install_traces(in, &traces) == 0 && no_install_traces(&traces)) {
        tell(t, stdout, "\"%s\" holds no install of this installer.\n", folder);
        return 1;
    }
    struct verify_counts v = {};
    struct zip *archive = NULL;
    bool archive_opened = false;
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(in, i, &plan) < 0) {
            close_class_archive(archive);
            return report_failure(t);
        }
        char name[2 * MAX_PATH_BYTES + 2];
        snprintf(name, sizeof name, "%s%s", plan.subdir, plan.relpath);
        switch (plan.action) {
        case ENTRY_WRITTEN:
            verify_file(root, i, &plan, &v, t);
            break;
        case ENTRY_PATCHED:
            if (!archive_opened) {
                archive = open_class_archive(root, &in->release);
                archive_opened = true;
                if (!archive)
                    tell(t, stdout, "%-10s %s (no zip archive there)\n", "missing", plan.subdir);
            }
            verify_member(archive, i, &plan, &v, t);
            break;
        case ENTRY_MERGED:
            v.lists++;
            switch (check_board_list(root, &in->release, i)) {
            case BOARD_LIST_IN_PLACE: break;
            case BOARD_LIST_MISSING: differs(t, &v, "missing", name, ""); break;
            default: differs(t, &v, "different", name, " (it does not end with the Zorvik boards alone)"); break;
            }
            break;
        case ENTRY_REMOVED:
            v.files++;
            if (root_file_opens(root, name, LOOK_OUTSIDE))
                differs(t, &v, "present", name, " (an obsolete core file)");
            break;
        case ENTRY_SKIPPED:
            break;
        }
    }
    close_class_archive(archive);
    int checked = v.files + v.classes + v.lists;
    if (v.differ == 0) {
        tell(t, stdout, "Everything is in place in \"%s\": %d files, %d classes and the board list.\n", folder,
             v.files, v.classes);
        return 0;
    }
    // The install refuses a folder whose paths do not fit, so it cannot mend that one.
    if (check_install_paths(in) < 0)
        tell(t, stdout,
             "%d of %d differ in \"%s\". %s So the installer cannot mend it there: move the Arduino folder to a "
             "shorter path and run the installer again.\n",
             v.differ, checked, folder, failure_message());
    else
        tell(t, stdout, "%d of %d differ in \"%s\". Running the installer again mends it.\n", v.differ, checked,
             folder);
    return 1;
}

/* ---- The restore ---- */

struct restore_output {
    const struct teller *t;
    bool preview;
    int shown;  // steps in the progress line
};

static void tell_restore_step(const struct restore_step *step, void *data)
{
    struct restore_output *o = (struct restore_output *)data;
    static const char *const done[] = {"removed", "restored", "cleaned", "removed", "left", "left"};
    static const char *const would[] = {"would remove", "would restore", "would clean",
                                        "would remove", "would leave",   "would leave"};
    char line[3 * MAX_PATH_BYTES];
    snprintf(line, sizeof line, o->preview ? "%-13s  %s%s%s" : "%-8s  %s%s%s",
             (o->preview ? would : done)[step->action], step->name, step->why[0] ? ": " : "", step->why);
    bool named = step->action == RESTORE_LEFT || step->action == RESTORE_NOT_KEPT;
    // On a terminal the files left are named in lines of their own, the rest
    // in the progress line.
    if (o->t->output == OUTPUT_PROGRESS && !named) {
        print_progress(o->preview ? "Would restore" : "Restoring", ++o->shown, 0, step->name);
        log_text(o->t->log, line);
        log_text(o->t->log, "\n");
        return;
    }
    // Over the progress line, all of it.
    if (o->t->output == OUTPUT_PROGRESS && o->shown > 0)
        print_text(stdout, "\r%79s\r", "");
    tell(o->t, stdout, "%s\n", line);
}

static run_end restore_in(const struct install_inputs *in, bool preview, const struct teller *t)
{
    const char *folder = root_path(in->root);
    if (!preview && !locked(in->root, t))
        return RUN_BUSY;
    struct restore_output o = {t, preview, 0};
    struct restore_summary s;
    int restored = restore_folder(in, preview, tell_restore_step, &o, &s);
    if (t->output == OUTPUT_PROGRESS)
        print_text(stdout, "\n");
    if (restored < 0) {
        tell(t, stderr, "%s Nothing that was given back is lost: restoring again finishes the work.\n",
             failure_message());
        return RUN_FAILED;
    }
    if (s.no_install) {
        tell(t, stdout, "\"%s\" holds no install of this installer: there is nothing to restore.\n", folder);
        return RUN_DONE;
    }
    int left = s.of[RESTORE_LEFT] + s.of[RESTORE_NOT_KEPT];
    char text[512];
    int n = snprintf(text, sizeof text, "%s \"%s\"%s: %d files %s, %d given back, %d folders %s",
                     preview ? "Would restore" : "Restored", folder,
                     left == 0 && !s.unproven ? " as it was before the first install" : "", s.of[RESTORE_REMOVED],
                     preview ? "to remove" : "removed", s.of[RESTORE_GIVEN_BACK], s.of[RESTORE_FOLDER],
                     preview ? "to remove" : "removed");
    size_t used = n > 0 && (size_t)n < sizeof text ? (size_t)n : strlen(text);
    if (s.of[RESTORE_CLEANED] > 0)
        used += snprintf(text + used, sizeof text - used, ", the board list cleaned");
    if (left > 0 && used < sizeof text)
        snprintf(text + used, sizeof text - used, "; %d %s", left, preview ? "to leave as they are" : "left as they are");
    tell(t, stdout, "%s.\n", text);
    if (!s.unproven)
        return RUN_DONE;
    tell(t, stdout,
         "An install of this installer that kept no originals was there: what it added that can be told %s, "
         "and %d files that hold what it wrote cannot be given back as they were before it.\n",
         preview ? "would be removed" : "was removed", s.of[RESTORE_NOT_KEPT]);
    return RUN_FAILED;
}

/* ---- Public operations ---- */

// The run's inputs: the libraries given, no folder yet.
static struct install_inputs inputs_with(const struct library_selection *libraries)
{
    struct install_inputs in = {};
    in.libraries = *libraries;
    return in;
}

int unattended_verify(const char *folder, const struct library_selection *libraries, struct run_log *log)
{
    struct teller t = {OUTPUT_LINES, log};
    struct install_inputs in = inputs_with(libraries);
    if (open_recognised(&in, folder, ROOT_TO_LOOK, &t) < 0)
        return -1;
    int status = verify_in(&in, &t);
    close_install_folder(&in);
    fflush(stdout);
    return status;
}

run_end unattended_install(const char *folder, const struct library_selection *libraries, driver_mode driver,
                           unattended_output output, struct run_log *log)
{
    struct teller t = {output, log};
    // The folder recognised is the folder installed into: opened once, for both.
    struct install_inputs in = inputs_with(libraries);
    if (open_recognised(&in, folder, ROOT_TO_WRITE, &t) < 0)
        return RUN_FAILED;
    run_end end = install_in(&in, driver, &t);
    close_install_folder(&in);
    fflush(stdout);
    return end;
}

int unattended_list(const char *folder, const struct library_selection *libraries, struct run_log *log)
{
    struct teller t = {OUTPUT_LINES, log};
    struct install_inputs in = inputs_with(libraries);
    if (open_recognised(&in, folder, ROOT_TO_LOOK, &t) < 0)
        return -1;
    int status = list_in(&in, &t);
    close_install_folder(&in);
    return status;
}

run_end unattended_restore(const char *folder, const struct library_selection *libraries, bool preview,
                           unattended_output output, struct run_log *log)
{
    struct teller t = {output, log};
    struct install_inputs in = inputs_with(libraries);
    if (open_recognised(&in, folder, preview ? ROOT_TO_LOOK : ROOT_TO_WRITE, &t) < 0)
        return RUN_FAILED;
    run_end end = restore_in(&in, preview, &t);
    close_install_folder(&in);
    fflush(stdout);
    return end;
}
