// bench_install <Arduino folder>/: the whole install run's work on a
// recognised folder (the originals kept, then every entry), every optional
// library ticked, without the window and without the pauses between entries. Exit status 0 when every entry is done.
#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "install/library_selection.h"
#include "install/originals.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/root.h"
#include "shell/process_tuning.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_install <Arduino folder>/\n");
        return 2;
    }
    // As the installer itself starts.
    tune_process();
    // As the install runs: the folder opened once, its files flushed as it closes.
    struct root *root = NULL;
    if (root_open(argv[1], ROOT_TO_WRITE, &root) != ROOT_OK || !recognise_arduino_folder(root)) {
        fprintf(stderr, "bench_install: %s holds no supported Arduino release\n", argv[1]);
        return 1;
    }
    select_all_libraries();
    // The originals kept before the first entry, as the install does.
    if (keep_originals(root) < 0) {
        fprintf(stderr, "bench_install: %s\n", failure_message());
        return 1;
    }
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (install_entry(root, i) < 0) {
            fprintf(stderr, "bench_install: entry %s: %s\n", payload_names[i], failure_message());
            return 1;
        }
    }
    root_close(root);
    return 0;
}
