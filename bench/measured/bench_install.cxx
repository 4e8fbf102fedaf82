// bench_install [--hold FILE SECONDS] <Arduino folder>/: the whole install
// run's work on a recognised folder (the originals kept, then every entry),
// every optional library ticked, without the window and without the pauses
// between entries. With --hold, another program holds FILE (a name below the
// folder) for SECONDS from the moment the install first tries to replace it, as a Windows program that holds it
// open without delete sharing does: the system refuses the replace with
// EBUSY meanwhile (through the swappable file calls, as Linux keeps no
// program from a file). Exit status 0 when every entry is done.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "arduino/recognise.h"
#include "install/install_inputs.h"
#include "install/library_selection.h"
#include "install/originals.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"
#include "program/process_tuning.h"

namespace {

// The held file: its folder's real path, its name, and when the hold ends.
char held_folder[PATH_MAX], held_name[PATH_MAX];
double hold_seconds, hold_ends = -1;

double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

bool is_held(fs_handle folder, const char *name)
{
    if (strcmp(held_name, name) != 0)
        return false;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", (int)folder);
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    if (strcmp(path, held_folder) != 0)
        return false;
    if (hold_ends < 0)
        hold_ends = now() + hold_seconds;
    return now() < hold_ends;
}

int held_rename(fs_handle folder, const char *from, const char *to, bool replace)
{
    if (replace && is_held(folder, to)) {
        errno = EBUSY;
        return -1;
    }
    return real_file_ops.rename_at(folder, from, to, replace);
}

}  // namespace

int main(int argc, char **argv)
{
    const char *folder = argc == 2 ? argv[1] : argc == 5 && strcmp(argv[1], "--hold") == 0 ? argv[4] : NULL;
    if (!folder) {
        fprintf(stderr, "usage: bench_install [--hold FILE SECONDS] <Arduino folder>/\n");
        return 2;
    }
    if (argc == 5) {
        const char *file = argv[2];
        const char *slash = strrchr(file, '/');
        char in[PATH_MAX];
        snprintf(in, sizeof in, "%s%.*s", folder, slash ? (int)(slash - file) : 0, file);
        if (!realpath(in, held_folder))
            snprintf(held_folder, sizeof held_folder, "%s", in);
        snprintf(held_name, sizeof held_name, "%s", slash ? slash + 1 : file);
        hold_seconds = atof(argv[3]);
        file_ops.rename_at = held_rename;
    }
    // As the installer itself starts.
    tune_process();
    // As the install runs: the folder opened once, its files flushed as it closes.
    struct root *root = NULL;
    struct install_inputs in = {};
    if (root_open(folder, ROOT_TO_WRITE, &root) != ROOT_OK || !recognise_arduino_folder(root, &in.release)) {
        fprintf(stderr, "bench_install: %s holds no supported Arduino release\n", folder);
        return 1;
    }
    in.root = root;
    select_all_libraries(&in.libraries);
    // The originals kept before the first entry, as the install does.
    if (keep_originals(&in) < 0) {
        fprintf(stderr, "bench_install: %s\n", failure_message());
        return 1;
    }
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (install_entry(&in, i, NULL) < 0) {
            fprintf(stderr, "bench_install: entry %s: %s\n", payload_names[i], failure_message());
            return 1;
        }
    }
    root_close(root);
    if (argc == 5 && hold_ends < 0) {
        fprintf(stderr, "bench_install: the install never met %s\n", argv[2]);
        return 1;
    }
    return 0;
}
