// bench_flush each|together <Arduino folder>/: writes every file that the
// install writes (not the class archive, not the board list) with the folder
// opened once, either each flushed onto the disk before it takes its place,
// or all flushed together as the folder closes, as the install does. The cost of the
// flush policy, for the benchmark.
#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "install/install_inputs.h"
#include "install/library_selection.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "files/root.h"
#include "payload/writer.h"

int main(int argc, char **argv)
{
    bool each = argc == 3 && strcmp(argv[1], "each") == 0;
    if (argc != 3 || (!each && strcmp(argv[1], "together") != 0)) {
        fprintf(stderr, "usage: bench_flush each|together <Arduino folder>/\n");
        return 2;
    }
    struct root *root = NULL;
    struct install_inputs in = {};
    select_all_libraries(&in.libraries);
    if (root_open(argv[2], ROOT_TO_WRITE, &root) != ROOT_OK || !recognise_arduino_folder(root, &in.release)) {
        fprintf(stderr, "bench_flush: %s holds no supported Arduino release\n", argv[2]);
        return 1;
    }
    struct entry_plan plan;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (plan_entry(&in, i, &plan) < 0)
            return 1;
        if (plan.action != ENTRY_WRITTEN)
            continue;
        int written = each ? write_payload_entry_durable(root, plan.subdir, plan.relpath, i)
                           : write_payload_entry(root, plan.subdir, plan.relpath, i);
        if (written < 0) {
            fprintf(stderr, "bench_flush: entry %s: %s\n", payload_names[i], failure_message());
            return 1;
        }
    }
    root_close(root);
    return 0;
}
