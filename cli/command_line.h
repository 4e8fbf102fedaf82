// The program's own options: the unattended install, its dry run, the check
// and the restore of a folder, the log, help and version, all from one table (command_line.cxx) that parsing, the help and
// the checks share. Every argument that begins with "--" is ours (on Windows
// every "/word" too, in any case), as are -h and -?; the toolkit's options
// have one dash. Without an option of ours the window opens as it always did.
#ifndef ZW_CLI_COMMAND_LINE_H
#define ZW_CLI_COMMAND_LINE_H

#include "base/limits.h"

struct option_row;

// Room for one value per row of the option table.
enum { MAX_OPTIONS = 16 };

struct command_line {
    // The command or answer given (--install, --help, ...), or NULL: the window.
    const struct option_row *command;
    // Per row of the table: the value given ("" for an option without one),
    // or NULL when the option is not on the line.
    const char *values[MAX_OPTIONS];
    // The command's folder with "/" separators and a final "/".
    char folder[MAX_PATH_BYTES + 1];
};

// Reads argv; windows_style takes "/name" for "--name" in any letter case,
// "/?" for help, "\" in the folder and any case in a value of a fixed set.
// 0, with no command when the line holds nothing of ours; -1 and a message
// for a line that uses ours wrongly.
int parse_command_line(int argc, char **argv, bool windows_style, struct command_line *out);
// The name of the parsed line's command ("install", "help", ...), or NULL.
const char *command_name(const struct command_line *line);
// The value of option name on the parsed line, else its default; NULL for
// an option without either.
const char *option_value(const struct command_line *line, const char *name);
struct run_log;

// Runs the program's own options: the exit status, or -1 when the window is
// to open (there are none, or only --log); then argv holds the toolkit's
// arguments alone and *window_log the log the window's install appends to
// (or NULL).
int run_command_line(int *argc, char **argv, struct run_log **window_log);

#endif
