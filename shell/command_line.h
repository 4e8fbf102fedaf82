// The program's own options: the unattended install, its dry run, help and
// version. Without any of them the window opens as it always did.
#ifndef ZW_SHELL_COMMAND_LINE_H
#define ZW_SHELL_COMMAND_LINE_H

#include "install/unattended.h"
#include "payload/limits.h"

// The program's exit statuses.
enum { EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

enum command_action { RUN_WINDOW, RUN_INSTALL, RUN_LIST, RUN_HELP, RUN_VERSION };

struct command_line {
    command_action action;
    // The Arduino folder with "/" separators and a final "/".
    char folder[MAX_PATH_CHARS + 1];
    const char *libraries;  // "all", "none" or names joined by commas
    driver_mode driver;
    bool quiet;
};

// Reads argv; windows_style also takes "/install" for "--install" and "\" in
// the folder. RUN_WINDOW when no argument is one of ours; -1 and a message
// for a command line that uses ours wrongly.
int parse_command_line(int argc, char **argv, bool windows_style, struct command_line *out);
// Runs the program's own options: the exit status, or -1 when there are none
// and the window is to open.
int run_command_line(int argc, char **argv);

#endif
