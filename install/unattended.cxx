#include "install/unattended.h"

#include <string.h>

#include "arduino/recognise.h"
#include "driver/admin.h"
#include "driver/driver_page.h"
#include "install/install_run.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/root.h"

/* ---- Local operations ---- */

// "all", "none" or names joined by commas; set by choose_libraries.
static const char *library_choice = "all";

static bool choice_holds(const char *choice, const char *name)
{
    size_t length = strlen(name);
    for (const char *at = choice;; at++) {
        const char *end = strchr(at, ',');
        size_t token = end ? (size_t)(end - at) : strlen(at);
        if (token == length && strncmp(at, name, length) == 0)
            return true;
        if (!end)
            return false;
        at = end;
    }
}

static bool chosen_on_command_line(const char *name)
{
    if (strcmp(library_choice, "all") == 0)
        return true;
    if (strcmp(library_choice, "none") == 0)
        return false;
    return choice_holds(library_choice, name);
}

// True when an entry before index belongs to the same optional library.
static bool library_seen_before(int index, const char *name)
{
    char other[256];
    for (int i = 0; i < index; i++) {
        if (optional_library_name(payload_names[i], other) > 0 && strcmp(other, name) == 0)
            return true;
    }
    return false;
}

static bool library_in_catalogue(const char *name, size_t length)
{
    char library[256];
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (optional_library_name(payload_names[i], library) == length && strncmp(library, name, length) == 0)
            return true;
    }
    return false;
}

// How many entries each action takes, by entry_action.
struct entry_counts {
    int of[ENTRY_REMOVED + 1];
};

static void print_counts(FILE *out, const struct entry_counts *counts)
{
    fprintf(out, "%d written, %d patched, %d merged, %d skipped", counts->of[ENTRY_WRITTEN],
            counts->of[ENTRY_PATCHED], counts->of[ENTRY_MERGED], counts->of[ENTRY_SKIPPED]);
    if (counts->of[ENTRY_REMOVED] > 0)
        fprintf(out, ", %d removed", counts->of[ENTRY_REMOVED]);
}

// One line for an entry: what is done with it and where, or why it is skipped.
static void print_plan(FILE *out, int index, const struct entry_plan *plan)
{
    static const char *const actions[] = {"skipped", "written", "patched", "merged", "removed"};
    fprintf(out, "%-7s  %s", actions[plan->action], payload_names[index]);
    if (plan->action == ENTRY_SKIPPED)
        fprintf(out, ": %s\n", plan->reason);
    else if (plan->action == ENTRY_PATCHED)
        fprintf(out, " -> %s in %s\n", plan->relpath, plan->subdir);
    else
        fprintf(out, " -> %s%s%s\n", plan->subdir, plan->relpath,
                plan->action == ENTRY_REMOVED ? ", when it is there" : "");
}

// The progress line on a terminal: redrawn in place with the count, the total
// and the current entry's name as the install page shows it.
static void print_progress(int count, int index)
{
    static int last_width = 0;
    const char *name = payload_names[index];
    const char *slash = strrchr(name, '/');
    int width = printf("\rInstalling %d/%d: %.48s", count, PAYLOAD_COUNT, slash ? slash + 1 : name);
    // Blanks over what a longer name left.
    if (width < last_width)
        printf("%*s", last_width - width, "");
    last_width = width;
    fflush(stdout);
}

// The install page's failure, as it would show it.
static int report_failure(void)
{
    fprintf(stderr, "ERROR !!!\n%s", failure_advice());
    return EXIT_FAILED;
}

static void say(unattended_output output, const char *text)
{
    if (output != OUTPUT_QUIET)
        printf("%s\n", text);
}

// Recognition as the folder page runs it; a folder of no supported release
// is refused before anything is written.
static int recognise(const char *folder)
{
    if (recognise_arduino_folder(folder))
        return EXIT_DONE;
    // "0022, 1.0-rc1" is said "0022 or 1.0-rc1".
    const char *releases = supported_versions_text();
    const char *last = strstr(releases, ", ");
    for (const char *next = last; next; next = strstr(next + 2, ", "))
        last = next;
    if (last)
        fprintf(stderr, "\"%s\" is not an Arduino %.*s or %s folder.\n", folder, (int)(last - releases),
                releases, last + 2);
    else
        fprintf(stderr, "\"%s\" is not an Arduino %s folder.\n", folder, releases);
    return EXIT_FAILED;
}

// What the driver page's Next (install) or Update Driver does, with the
// page's own texts.
static int driver_step(driver_mode driver, unattended_output output)
{
    scan_driver();
    if (const char *unprepared = driver_unprepared_text()) {
        fprintf(stderr, "%s\n", unprepared);
        return EXIT_FAILED;
    }
    if (driver == DRIVER_INSTALL) {
        if (driver_installed) {
            say(output, driver_installed_text);
            return EXIT_DONE;
        }
        if (!is_administrator()) {
            fprintf(stderr, "%s\n", driver_administrator_text);
            return EXIT_FAILED;
        }
        if (install_driver() < 0) {
            fprintf(stderr, "%s\n", failure_message());
            return EXIT_FAILED;
        }
        say(output, driver_installed_text);
        return EXIT_DONE;
    }
    if (!driver_installed) {
        fprintf(stderr, "The USB Serial driver is not installed, so there is nothing to update: "
                        "--driver install installs it.\n");
        return EXIT_FAILED;
    }
    if (!is_administrator()) {
        fprintf(stderr, "Updating the USB Serial driver needs Administrator access: run this installer "
                        "as administrator.\n");
        return EXIT_FAILED;
    }
    say(output, update_driver());
    return EXIT_DONE;
}

// Goes through the catalogue in install order, shows each entry as output
// asks, installs it when install is set, and counts the actions. EXIT_DONE,
// or EXIT_FAILED after the failure and its advice.
static int walk_catalogue(const char *folder, bool install, unattended_output output,
                          struct entry_counts *counts)
{
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(i, &plan) < 0)
            return report_failure();
        if (output == OUTPUT_PROGRESS)
            print_progress(i + 1, i);
        else if (output == OUTPUT_LINES)
            print_plan(stdout, i, &plan);
        if (install && install_entry(folder, i) < 0) {
            if (output == OUTPUT_PROGRESS)
                printf("\n");
            fflush(stdout);
            return report_failure();
        }
        counts->of[plan.action]++;
    }
    return EXIT_DONE;
}

/* ---- Public operations ---- */

int choose_libraries(const char *choice)
{
    if (strcmp(choice, "all") != 0 && strcmp(choice, "none") != 0) {
        for (const char *at = choice;; at++) {
            const char *end = strchr(at, ',');
            size_t length = end ? (size_t)(end - at) : strlen(at);
            if (length == 0) {
                set_failure_message("An empty library name in \"%s\".", choice);
                return -1;
            }
            if (!library_in_catalogue(at, length)) {
                set_failure_message("There is no library \"%.*s\".", (int)length, at);
                return -1;
            }
            if (!end)
                break;
            at = end;
        }
    }
    library_choice = choice;
    library_chosen = chosen_on_command_line;
    return 0;
}

void print_library_names(FILE *out)
{
    const char *separator = "";
    char name[256];
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (optional_library_name(payload_names[i], name) == 0 || library_seen_before(i, name))
            continue;
        fprintf(out, "%s%s", separator, name);
        separator = ", ";
    }
}

// The install with the folder held open throughout.
static int install_held(const char *folder, driver_mode driver, unattended_output output)
{
    if (recognise(folder) != EXIT_DONE)
        return EXIT_FAILED;
    if (check_install_paths(folder) < 0)
        return report_failure();
    if (driver != DRIVER_SKIP && driver_step(driver, output) != EXIT_DONE)
        return EXIT_FAILED;
    struct entry_counts counts = {};
    if (walk_catalogue(folder, true, output, &counts) != EXIT_DONE)
        return EXIT_FAILED;
    if (output != OUTPUT_QUIET) {
        printf("%sInstalled into \"%s\": ", output == OUTPUT_PROGRESS ? "\n" : "", folder);
        print_counts(stdout, &counts);
        printf(".\n");
    }
    return EXIT_DONE;
}

static int list_held(const char *folder)
{
    if (recognise(folder) != EXIT_DONE)
        return EXIT_FAILED;
    struct entry_counts counts = {};
    if (walk_catalogue(folder, false, OUTPUT_LINES, &counts) != EXIT_DONE)
        return EXIT_FAILED;
    print_counts(stdout, &counts);
    printf("\n");
    fflush(stdout);
    // As the install would: a folder whose paths do not fit is refused.
    if (check_install_paths(folder) < 0)
        return report_failure();
    return EXIT_DONE;
}

int unattended_install(const char *folder, driver_mode driver, unattended_output output)
{
    // The Arduino folder is opened once for recognition and the whole install.
    hold_root(folder);
    int status = install_held(folder, driver, output);
    release_root(folder);
    return status;
}

int unattended_list(const char *folder)
{
    hold_root(folder);
    int status = list_held(folder);
    release_root(folder);
    return status;
}
