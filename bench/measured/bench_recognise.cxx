// bench_recognise <Arduino folder>/ <release tag>: recognition of one folder,
// as the folder page runs it on a click. Exit status 0 when the folder is
// recognised as that release.
#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "files/root.h"
#include "program/process_tuning.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bench_recognise <Arduino folder>/ <release tag>\n");
        return 2;
    }
    // As the installer itself starts.
    tune_process();
    // As the folder page does: the folder opened, then recognised.
    struct root *root = NULL;
    root_open(argv[1], ROOT_TO_WRITE, &root);
    struct arduino_release release;
    bool recognised = recognise_arduino_folder(root, &release);
    root_close(root);
    if (!recognised || strcmp(release.tag, argv[2]) != 0) {
        fprintf(stderr, "bench_recognise: %s is not recognised as %s (got \"%s\")\n", argv[1], argv[2],
                release.tag);
        return 1;
    }
    return 0;
}
