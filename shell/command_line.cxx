/*
 * Turns the program's arguments into one action and carries it out without the window, or reports
 * that the window should open. Parsing only fills a command_line struct and leaves a failure
 * message on misuse; running it prints, lists or installs and yields the exit status. Parsing
 * works in two passes: the first asks whether any argument is a known option, the second reads
 * them strictly. The struct keeps a pointer to the libraries text instead of a copy, so argv must
 * outlive it.
 */
#include "shell/command_line.h"

#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "install/library_selection.h"
#include "payload/message.h"
#include "shell/console.h"

// Windows users write options with "/" and folders with "\".
#ifdef _WIN32
static const bool native_windows_style = true;
#else
// Elsewhere "/" starts an absolute path and "\" is an ordinary character in a file name, so
// neither may be reinterpreted.
static const bool native_windows_style = false;
#endif

/* ---- Local operations ---- */

enum option { OPT_NONE = -1, OPT_INSTALL, OPT_LIST, OPT_LIBRARIES, OPT_DRIVER, OPT_QUIET, OPT_HELP, OPT_VERSION };

// Indexed by the option values, so the order must match the enum; OPT_NONE is -1 and has no entry.
static const char *const option_names[] = {"install", "list", "libraries", "driver", "quiet", "help", "version"};

// Matches whole names, case included: "--list" gives OPT_LIST, while "--list=x" gives OPT_NONE.
static option option_of(const char *arg, bool slash_too)
{
    const char *name = NULL;
    if (strncmp(arg, "--", 2) == 0)
        name = arg + 2;
    else if (slash_too && arg[0] == '/')
        name = arg + 1;
    if (!name)
        return OPT_NONE;
    for (int i = 0; i < (int)(sizeof option_names / sizeof option_names[0]); i++) {
        if (strcmp(name, option_names[i]) == 0)
            return (option)i;
    }
    // "?" is not in the table, so "/?" needs its own test.
    if (slash_too && strcmp(arg, "/?") == 0)
        return OPT_HELP;
    return OPT_NONE;
}

// The folder as the install takes it: "/" between components and at the end.
static int set_folder(struct command_line *out, const char *folder, bool backslashes)
{
    // Must come first, since the separator test below reads the character at length - 1.
    if (!folder[0]) {
        set_failure_message("The Arduino folder is empty.");
        return -1;
    }
    size_t length = strlen(folder);
    bool ends_in_separator = folder[length - 1] == '/' || (backslashes && folder[length - 1] == '\\');
    int n = snprintf(out->folder, sizeof out->folder, "%s%s", folder, ends_in_separator ? "" : "/");
    // snprintf returns the length the whole text needs, so a result of at least the buffer size
    // means the folder was cut.
    if (n < 0 || (size_t)n >= sizeof out->folder) {
        set_failure_message("The Arduino folder \"%s\" is longer than %d characters.", folder,
                            MAX_PATH_CHARS - 1);
        return -1;
    }
    // With backslashes, "C:\Arduino" was stored as "C:\Arduino/" and becomes "C:/Arduino/" here.
    if (backslashes) {
        for (char *c = out->folder; *c; c++) {
            if (*c == '\\')
                *c = '/';
        }
    }
    return 0;
}

// Prints the failure message set last, so it must run before anything else sets one.
static int usage_error(void)
{
    fprintf(stderr, "zorvikware: %s\nTry \"zorvikware --help\".\n", failure_message());
    return EXIT_USAGE;
}

static void print_help(void)
{
    printf("Usage: zorvikware --install FOLDER [--libraries all|none|NAME,NAME...]\n"
           "                  [--driver install|skip|update] [--quiet]\n"
           "       zorvikware --list FOLDER [--libraries all|none|NAME,NAME...]\n"
           "       zorvikware --help | --version\n"
           "Without these options the installer's window opens.\n"
           "\n"
           "  --install FOLDER  install into the Arduino folder FOLDER (Arduino %s)\n"
           "                    without the window\n"
           "  --list FOLDER     print what --install would do with each file; writes nothing\n"
           "  --libraries       the optional libraries to install: all (the default), none,\n"
           "                    or their names joined by commas\n"
           "  --driver          the USB serial driver: skip (the default), install, or update\n"
           "                    the boards that the system knows (both need administrator access)\n"
           "  --quiet           print nothing but errors\n",
           supported_versions_text());
    if (native_windows_style)
        printf("Each option may also be written with \"/\" for \"--\": /install FOLDER.\n");
    char names[8192];
    library_names(names, sizeof names);
    printf("\nExit status: 0 done, 1 the install or the driver step failed, 2 bad usage.\n"
           "The optional libraries: %s\n", names);
}

/* ---- Public operations ---- */

int parse_command_line(int argc, char **argv, bool windows_style, struct command_line *out)
{
    out->action = RUN_WINDOW;
    out->folder[0] = '\0';
    out->libraries = "all";
    out->driver = DRIVER_SKIP;
    out->quiet = false;

    // One match claims the whole line: in "-scheme gtk+ --quiet" the second pass then rejects
    // "-scheme" as unknown.
    bool ours = false;
    for (int i = 1; i < argc; i++)
        ours |= option_of(argv[i], windows_style) != OPT_NONE;
    // Toolkit options and anything else stay the window's, as they always were.
    if (!ours)
        return 0;

    bool seen[sizeof option_names / sizeof option_names[0]] = {};
    const char *folder = NULL;
    const char *driver = NULL;
    for (int i = 1; i < argc; i++) {
        option opt = option_of(argv[i], windows_style);
        if (opt == OPT_NONE) {
            set_failure_message("Unknown argument \"%s\".", argv[i]);
            return -1;
        }
        // Both spellings map to one value, so "--quiet /quiet" also counts as twice in Windows
        // style.
        if (seen[opt]) {
            set_failure_message("\"%s\" is given twice.", argv[i]);
            return -1;
        }
        seen[opt] = true;
        const char *value = NULL;
        if (opt == OPT_INSTALL || opt == OPT_LIST || opt == OPT_LIBRARIES || opt == OPT_DRIVER) {
            if (i + 1 >= argc) {
                set_failure_message("\"%s\" needs a value.", argv[i]);
                return -1;
            }
            // The next argument is the value whatever it looks like, and the loop skips it, so a
            // folder such as "/home/me" is never looked up as an option.
            value = argv[++i];
        }
        switch (opt) {
        case OPT_INSTALL:
        case OPT_LIST:
            // The same option twice was caught above; this catches the other one of the pair.
            if (out->action == RUN_INSTALL || out->action == RUN_LIST) {
                set_failure_message("Give either --install or --list, not both.");
                return -1;
            }
            out->action = opt == OPT_INSTALL ? RUN_INSTALL : RUN_LIST;
            folder = value;
            break;
        case OPT_LIBRARIES: out->libraries = value; break;
        case OPT_DRIVER: driver = value; break;
        case OPT_QUIET: out->quiet = true; break;
        default: break;
        }
    }
    // Help and version answer whatever else the line holds.
    if (seen[OPT_HELP] || seen[OPT_VERSION]) {
        // Help wins when both are given. Returning here also leaves the folder and the driver
        // value unchecked.
        out->action = seen[OPT_HELP] ? RUN_HELP : RUN_VERSION;
        return 0;
    }
    if (!folder) {
        set_failure_message("Give --install FOLDER or --list FOLDER.");
        return -1;
    }
    // Tests whether --driver was given, not its value, so even "--driver skip" is refused with
    // --list.
    if (out->action == RUN_LIST && (driver || out->quiet)) {
        set_failure_message("--%s goes with --install, not with --list.", driver ? "driver" : "quiet");
        return -1;
    }
    if (driver) {
        if (strcmp(driver, "install") == 0)
            out->driver = DRIVER_INSTALL;
        else if (strcmp(driver, "update") == 0)
            out->driver = DRIVER_UPDATE;
        else if (strcmp(driver, "skip") != 0) {
            set_failure_message("--driver takes install, skip or update, not \"%s\".", driver);
            return -1;
        }
    }
    return set_folder(out, folder, windows_style);
}

int run_command_line(int argc, char **argv)
{
    static struct command_line line;
    int parsed = parse_command_line(argc, argv, native_windows_style, &line);
    // The action alone is not enough: "--quiet" by itself fails for want of a folder with the
    // action still RUN_WINDOW, and must end as a usage error.
    if (parsed == 0 && line.action == RUN_WINDOW)
        return -1;
    attach_parent_console();
    if (parsed < 0)
        return usage_error();
    switch (line.action) {
    case RUN_HELP:
        print_help();
        return EXIT_DONE;
    case RUN_VERSION:
        printf("Zorvikware 0.99\n");
        return EXIT_DONE;
    default:
        break;
    }
    // An unacceptable selection ends here with status 2, before any listing or installing starts.
    if (select_libraries(line.libraries) < 0) {
        char names[8192];
        library_names(names, sizeof names);
        fprintf(stderr, "zorvikware: %s The libraries are: %s.\n", failure_message(), names);
        return EXIT_USAGE;
    }
    if (line.action == RUN_LIST)
        return unattended_list(line.folder) < 0 ? EXIT_FAILED : EXIT_DONE;
    // --quiet takes precedence; otherwise a terminal gets progress output and anything else, such
    // as a pipe, gets lines.
    unattended_output output = line.quiet ? OUTPUT_QUIET : output_is_terminal() ? OUTPUT_PROGRESS : OUTPUT_LINES;
    return unattended_install(line.folder, line.driver, output) < 0 ? EXIT_FAILED : EXIT_DONE;
}
