#include "cli/command_line.h"

#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "base/message.h"
#include "base/text.h"
#include "base/text_out.h"
#include "base/unicode.h"
#include "cli/console.h"
#include "files/run_log.h"
#include "install/library_selection.h"
#include "install/unattended.h"

// Windows users write options with "/" and folders with "\".
#ifdef _WIN32
static const bool native_windows_style = true;
#else
static const bool native_windows_style = false;
#endif

// The program's exit statuses: the last two are those that Windows'
// installers give, which deployment tools tell apart from a failure.
enum { EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2, EXIT_BUSY = 1618, EXIT_RESTART = 3010 };

/* ---- The option table ---- */

// What an option does on the line.
enum option_kind {
    OPTION_COMMAND,  // what the program does, with a FOLDER; one per line
    OPTION_SETTING,  // a value that a command takes
    OPTION_FLAG,     // a setting without a value
    OPTION_ANSWER,   // answered at once, whatever else the line holds
};

struct option_row {
    const char *name;            // written --name, and /name on Windows
    const char *short_names;     // each letter c is also -c (and /c on Windows)
    option_kind kind;
    const char *value;           // the value's name in the help; NULL for none
    const char *const *choices;  // the values it takes, NULL-ended; NULL for any
    const char *fallback;        // the value when the option is not given
    const char *takes;           // of a command: the settings it goes with, by name
    // Of a command or answer: the exit status; log is the line's --log, or NULL.
    int (*run)(const struct command_line *line, struct run_log *log);
    const char *help;
    const char *failure;         // of a command: what exit status 1 means
    bool window;                 // of a setting: the window takes it too, without a command
};

static int run_install(const struct command_line *line, struct run_log *log);
static int run_list(const struct command_line *line, struct run_log *log);
static int run_verify(const struct command_line *line, struct run_log *log);
static int run_restore(const struct command_line *line, struct run_log *log);
static int run_help(const struct command_line *line, struct run_log *log);
static int run_version(const struct command_line *line, struct run_log *log);

// In the order of driver_mode, which the position of the value given is.
static const char *const driver_choices[] = {"skip", "install", "update", NULL};

static const struct option_row options[] = {
    {"install", "", OPTION_COMMAND, "FOLDER", NULL, NULL, "libraries,driver,quiet,log", run_install,
     "install into the Arduino folder FOLDER without the window",
     "the install or the driver step failed", false},
    {"list", "", OPTION_COMMAND, "FOLDER", NULL, NULL, "libraries,log", run_list,
     "print what --install would do with each file; writes nothing",
     "--install would be refused", false},
    {"verify", "", OPTION_COMMAND, "FOLDER", NULL, NULL, "libraries,log", run_verify,
     "check that FOLDER holds everything an install puts there; writes nothing",
     "something differs (running the installer again mends it), FOLDER holds no install, or FOLDER cannot be "
     "checked", false},
    {"restore", "", OPTION_COMMAND, "FOLDER", NULL, NULL, "preview,quiet,log", run_restore,
     "put FOLDER back as it was before the first install of this installer: what the installs added goes, "
     "what they replaced comes back, files changed since stay and are named",
     "a step failed (restoring again finishes the work), or an install that kept no originals was there: what it "
     "added that can be told goes, and what cannot be given back is named", false},
    {"libraries", "", OPTION_SETTING, "all|none|NAME,...", NULL, all_libraries_word, NULL, NULL,
     "the optional libraries to install: all (the default), none, or their names joined by commas", NULL, false},
    {"driver", "", OPTION_SETTING, "skip|install|update", driver_choices, driver_choices[DRIVER_SKIP], NULL, NULL,
     "the USB serial driver: skip it (the default), install it as the driver page's Next does, or update "
     "the boards that the system knows; install and update need administrator access",
     NULL, false},
    {"preview", "", OPTION_FLAG, NULL, NULL, NULL, NULL, NULL,
     "print what --restore would do with each file; writes nothing", NULL, false},
    {"quiet", "", OPTION_FLAG, NULL, NULL, NULL, NULL, NULL, "print nothing but errors", NULL, false},
    {"log", "", OPTION_SETTING, "FILE", NULL, NULL, NULL, NULL,
     "append every line the run tells (as without --quiet) to FILE, each with the time, in UTF-8; with no "
     "command, the window's install is logged",
     NULL, true},
    {"help", "h?", OPTION_ANSWER, NULL, NULL, NULL, NULL, run_help, "print this help", NULL, false},
    {"version", "", OPTION_ANSWER, NULL, NULL, NULL, NULL, run_version,
     "print the program's name, version and licence", NULL, false},
};

enum { OPTION_COUNT = (int)(sizeof options / sizeof options[0]) };
static_assert((int)OPTION_COUNT <= (int)MAX_OPTIONS, "command_line.values has a place for every option");

// The toolkit's own options that take a value, as its argument reader
// matches them: the word after "-" is the start of the name, in any case,
// and at least `shortest` letters long. The value that follows is the
// toolkit's, even when it looks like one of ours (-title --help).
static const struct {
    const char *name;
    size_t shortest;
} toolkit_value_options[] = {
    {"geometry", 1}, {"display", 2},    {"title", 2},       {"name", 2},  {"bg2", 3},    {"background2", 11},
    {"bg", 2},       {"background", 10}, {"fg", 2},          {"foreground", 10}, {"scheme", 1},
};

/* ---- Local operations ---- */

static int row_index(const struct option_row *row)
{
    return (int)(row - options);
}

// True when b is the first length characters of a, with any_case letter case aside.
static bool same_text(const char *a, const char *b, size_t length, bool any_case)
{
    if (strlen(b) != length)
        return false;
    for (size_t i = 0; i < length; i++)
        if (any_case ? lower_ascii(a[i]) != lower_ascii(b[i]) : a[i] != b[i])
            return false;
    return true;
}

static const struct option_row *find_option(const char *name)
{
    for (const struct option_row &row : options)
        if (strcmp(row.name, name) == 0)
            return &row;
    return NULL;
}

// The row of the word after "--" or "/" (length characters): its long name,
// or one of its letters.
static const struct option_row *lookup(const char *word, size_t length, bool any_case)
{
    for (const struct option_row &row : options)
        if (same_text(word, row.name, length, any_case))
            return &row;
    if (length == 1) {
        for (const struct option_row &row : options)
            if (strchr(row.short_names, any_case ? lower_ascii(word[0]) : word[0]))
                return &row;
    }
    return NULL;
}

static bool is_short_option(const char *arg)
{
    return arg[0] == '-' && arg[1] && arg[1] != '-' && !arg[2] && lookup(arg + 1, 1, false);
}

static bool ours(const char *arg, bool windows_style)
{
    return strncmp(arg, "--", 2) == 0 || (windows_style && arg[0] == '/' && arg[1]) || is_short_option(arg);
}

static bool toolkit_takes_value(const char *arg)
{
    const char *word = arg + 1;
    size_t length = strlen(word);
    for (const auto &option : toolkit_value_options) {
        if (length < option.shortest || length > strlen(option.name))
            continue;
        bool start = true;
        for (size_t i = 0; i < length && start; i++)
            start = lower_ascii(word[i]) == option.name[i];
        if (start)
            return true;
    }
    return false;
}

// One dash and a word: the toolkit's, unless it is one of our letters.
static bool is_toolkit_option(const char *arg)
{
    return arg[0] == '-' && arg[1] && arg[1] != '-';
}

// Appends item number index (from 0) of count to a list in out: "a",
// "a or b", "a, b or c".
static void append_item(char *out, size_t size, int index, int count, const char *item)
{
    size_t used = strlen(out);
    snprintf(out + used, size - used, "%s%s", index == 0 ? "" : index == count - 1 ? " or " : ", ", item);
}

static bool command_takes(const struct option_row *command, const struct option_row *setting);

// The commands, with their values when with_value is set, that take setting
// (any, when it is NULL), as a list: "--install FOLDER or --list FOLDER".
static void list_commands(char *out, size_t size, const struct option_row *setting, bool with_value)
{
    out[0] = '\0';
    int count = 0, index = 0;
    for (const struct option_row &row : options)
        count += row.kind == OPTION_COMMAND && (!setting || command_takes(&row, setting));
    for (const struct option_row &row : options) {
        if (row.kind != OPTION_COMMAND || (setting && !command_takes(&row, setting)))
            continue;
        char item[64];
        snprintf(item, sizeof item, "--%s%s%s", row.name, with_value ? " " : "", with_value ? row.value : "");
        append_item(out, size, index++, count, item);
    }
}

static bool command_takes(const struct option_row *command, const struct option_row *setting)
{
    size_t length = strlen(setting->name);
    for (const char *at = command->takes; at && *at;) {
        size_t token = strcspn(at, ",");
        if (token == length && strncmp(at, setting->name, length) == 0)
            return true;
        at += token + (at[token] == ',' ? 1 : 0);
    }
    return false;
}

// The folder as the install takes it: "/" between components and at the end.
static int set_folder(struct command_line *out, const char *folder, bool backslashes)
{
    if (!folder[0]) {
        set_failure_message("The Arduino folder is empty.");
        return -1;
    }
    size_t length = strlen(folder);
    bool ends_in_separator = folder[length - 1] == '/' || (backslashes && folder[length - 1] == '\\');
    int n = snprintf(out->folder, sizeof out->folder, "%s%s", folder, ends_in_separator ? "" : "/");
    if (n < 0 || (size_t)n >= sizeof out->folder || path_chars(out->folder) > MAX_PATH_CHARS) {
        set_failure_message("The Arduino folder \"%s\" is longer than %d characters.", folder,
                            MAX_PATH_CHARS - 1);
        return -1;
    }
    if (backslashes) {
        for (char *c = out->folder; *c; c++) {
            if (*c == '\\')
                *c = '/';
        }
    }
    return 0;
}

// A value from the row's fixed set, in the set's own spelling; NULL if none.
static const char *choice_of(const struct option_row *row, const char *value, bool any_case)
{
    for (const char *const *choice = row->choices; *choice; choice++)
        if (same_text(value, *choice, strlen(value), any_case))
            return *choice;
    return NULL;
}

static void refuse_choice(const struct option_row *row, const char *value)
{
    char set[128] = "";
    int count = 0;
    while (row->choices[count])
        count++;
    for (int k = 0; k < count; k++)
        append_item(set, sizeof set, k, count, row->choices[k]);
    set_failure_message("--%s takes %s, not \"%s\".", row->name, set, value);
}

/* ---- The help ---- */

// The optional libraries joined by ", "; a catalogue of very many is cut.
static const char *all_library_names(void)
{
    static char names[8192];
    library_names(names, sizeof names);
    return names;
}

// Prints text from column at (the line is that far already), wrapped before
// column 80 at spaces outside brackets, each further line indented to indent.
static void print_wrapped(int at, int indent, const char *text)
{
    const char *p = text;
    bool first = true;
    while (*p) {
        const char *end = p;
        for (int depth = 0; *end && (*end != ' ' || depth > 0); end++)
            depth += *end == '[' ? 1 : *end == ']' ? -1 : 0;
        int length = (int)(end - p);
        if (!first && at + 1 + length > 79) {
            printf("\n%*s", indent, "");
            at = indent;
        } else if (!first) {
            printf(" ");
            at++;
        }
        printf("%.*s", length, p);
        at += length;
        first = false;
        for (p = end; *p == ' '; p++) {
        }
    }
    printf("\n");
}

static void print_usage(void)
{
    static const char program[] = "zorvikware ";
    const char *lead = "Usage: ";
    char line[512];
    for (const struct option_row &command : options) {
        if (command.kind != OPTION_COMMAND)
            continue;
        snprintf(line, sizeof line, "%s--%s %s", program, command.name, command.value);
        for (const struct option_row &setting : options) {
            if (!command_takes(&command, &setting))
                continue;
            size_t used = strlen(line);
            snprintf(line + used, sizeof line - used, " [--%s%s%s]", setting.name, setting.value ? " " : "",
                     setting.value ? setting.value : "");
        }
        printf("%s", lead);
        print_wrapped(7, 7 + (int)strlen(program), line);
        lead = "       ";
    }
    snprintf(line, sizeof line, "%s", program);
    for (const struct option_row &answer : options) {
        if (answer.kind != OPTION_ANSWER)
            continue;
        size_t used = strlen(line);
        snprintf(line + used, sizeof line - used, "%s--%s", used > strlen(program) ? " | " : "", answer.name);
    }
    printf("%s", lead);
    print_wrapped(7, 7 + (int)strlen(program), line);
}

static void print_help(void)
{
    print_usage();
    print_wrapped(0, 0,
                  "Without an option of its own (these begin with \"--\") the installer's window opens; the "
                  "toolkit's options, such as -geometry WxH+X+Y or -title TEXT, go to the window.");
    printf("\n");
    enum { HELP_COLUMN = 24 };
    for (const struct option_row &row : options) {
        char names[128] = "  ";
        for (const char *c = row.short_names; *c; c++) {
            size_t used = strlen(names);
            snprintf(names + used, sizeof names - used, "-%c, ", *c);
        }
        size_t used = strlen(names);
        snprintf(names + used, sizeof names - used, "--%s%s%s", row.name, row.value ? " " : "",
                 row.value ? row.value : "");
        int width = (int)strlen(names);
        if (width + 2 > HELP_COLUMN)
            printf("%s\n%*s", names, HELP_COLUMN, "");
        else
            printf("%s%*s", names, HELP_COLUMN - width, "");
        print_wrapped(HELP_COLUMN, HELP_COLUMN, row.help);
    }
    printf("\n");
    print_wrapped(0, 0, "A value may also follow its option after \"=\": --install=FOLDER.");
    if (native_windows_style)
        print_wrapped(0, 0, "Each option may also be written with \"/\" for \"--\", in any letter case: "
                            "/install FOLDER; /? prints this help.");
    printf("\nExit status: 0 when done, 2 for a bad command line, and 1 when\n");
    for (const struct option_row &row : options) {
        if (row.kind != OPTION_COMMAND)
            continue;
        char name[64];
        snprintf(name, sizeof name, "  --%s", row.name);
        printf("%-*s", HELP_COLUMN, name);
        print_wrapped(HELP_COLUMN, HELP_COLUMN, row.failure);
    }
    printf("\n");
    print_wrapped(0, 0, "1618 when another run of the installer is working in FOLDER, so that --install or "
                        "--restore wrote nothing (run it again later); 3010 when --install with --driver install "
                        "or update succeeded and Windows asks for a restart to finish the driver.");
    if (!native_windows_style)
        print_wrapped(0, 0, "On Linux, where an exit status has 8 bits, these two are 82 and 194.");
    // The command prompt starts a window program and goes on at once.
    if (native_windows_style) {
        printf("\n");
        print_wrapped(0, 0, "At a command prompt, start /wait zorvikware.exe /install FOLDER ... waits for the "
                            "installer and sets %ERRORLEVEL% to its exit status; a batch file waits for it by "
                            "itself.");
    }
    printf("\n");
    char releases[320];
    snprintf(releases, sizeof releases, "Supported Arduino releases: %s.", supported_versions_text());
    print_wrapped(0, 0, releases);
    char libraries[8300];
    snprintf(libraries, sizeof libraries, "Optional libraries: %s.", all_library_names());
    print_wrapped(0, 0, libraries);
}

/* ---- The commands ---- */

static int usage_error(void)
{
    print_text(stderr, "zorvikware: %s\nTry \"zorvikware --help\".\n", failure_message());
    return EXIT_USAGE;
}

// The position in its row's fixed set of the value of option name on the
// parsed line, else of its default: the one decoding of such a value.
static int option_choice(const struct command_line *line, const char *name)
{
    const struct option_row *row = find_option(name);
    const char *value = option_value(line, name);
    for (int k = 0; row && row->choices && row->choices[k]; k++)
        if (strcmp(row->choices[k], value) == 0)
            return k;
    return 0;
}

// The --libraries of the line as a selection.
static int line_libraries(const struct command_line *line, struct library_selection *out)
{
    if (select_libraries(out, option_value(line, "libraries")) == 0)
        return 0;
    print_text(stderr, "zorvikware: %s The libraries are: %s.\n", failure_message(), all_library_names());
    return -1;
}

// The run's end as the exit status.
static int exit_status(run_end end)
{
    switch (end) {
    case RUN_DONE: return EXIT_DONE;
    case RUN_RESTART: return EXIT_RESTART;
    case RUN_BUSY: return EXIT_BUSY;
    default: return EXIT_FAILED;
    }
}

static unattended_output output_of(const struct command_line *line)
{
    return option_value(line, "quiet") ? OUTPUT_QUIET : output_is_terminal() ? OUTPUT_PROGRESS : OUTPUT_LINES;
}

static int run_install(const struct command_line *line, struct run_log *log)
{
    struct library_selection libraries = {};
    if (line_libraries(line, &libraries) < 0)
        return EXIT_USAGE;
    driver_mode mode = (driver_mode)option_choice(line, "driver");
    return exit_status(unattended_install(line->folder, &libraries, mode, output_of(line), log));
}

static int run_list(const struct command_line *line, struct run_log *log)
{
    struct library_selection libraries = {};
    if (line_libraries(line, &libraries) < 0)
        return EXIT_USAGE;
    return unattended_list(line->folder, &libraries, log) < 0 ? EXIT_FAILED : EXIT_DONE;
}

static int run_verify(const struct command_line *line, struct run_log *log)
{
    struct library_selection libraries = {};
    if (line_libraries(line, &libraries) < 0)
        return EXIT_USAGE;
    return unattended_verify(line->folder, &libraries, log) == 0 ? EXIT_DONE : EXIT_FAILED;
}

// Every optional library is looked for: any of them may have been installed.
static int run_restore(const struct command_line *line, struct run_log *log)
{
    struct library_selection libraries = {};
    select_all_libraries(&libraries);
    return exit_status(unattended_restore(line->folder, &libraries, option_value(line, "preview") != NULL,
                                          output_of(line), log));
}

static int run_help(const struct command_line *line, struct run_log *log)
{
    print_help();
    return EXIT_DONE;
}

static int run_version(const struct command_line *line, struct run_log *log)
{
    printf("zorvikware (Zorvikware) 0.99\n"
           "Copyright (C) 2026 Zorvik Labs.\n"
           "License: free to use, copy and change; keep this notice.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n");
    return EXIT_DONE;
}

// The run's first line in its log: the program and the arguments it was given.
static void log_arguments(struct run_log *log, int argc, char **argv)
{
    char text[4096];
    size_t used = (size_t)snprintf(text, sizeof text, "zorvikware 0.99:");
    for (int i = 1; i < argc && used < sizeof text; i++) {
        const char *quote = strchr(argv[i], ' ') || !argv[i][0] ? "\"" : "";
        int n = snprintf(text + used, sizeof text - used, " %s%s%s", quote, argv[i], quote);
        used = n > 0 && (size_t)n < sizeof text - used ? used + (size_t)n : sizeof text;
    }
    log_text(log, text);
    log_text(log, "\n");
}

/* ---- Public operations ---- */

int parse_command_line(int argc, char **argv, bool windows_style, struct command_line *out)
{
    out->command = NULL;
    for (const char *&value : out->values)
        value = NULL;
    out->folder[0] = '\0';

    bool any_ours = false;
    for (int i = 1; i < argc && !any_ours; i++) {
        any_ours = ours(argv[i], windows_style);
        if (!any_ours && is_toolkit_option(argv[i]) && toolkit_takes_value(argv[i]))
            i++;
    }
    // Toolkit options and anything else stay the window's, as they always were.
    if (!any_ours)
        return 0;

    const struct option_row *command = NULL, *answer = NULL;
    const char *toolkit = NULL, *stray = NULL;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (!ours(arg, windows_style)) {
            if (is_toolkit_option(arg)) {
                toolkit = toolkit ? toolkit : arg;
                if (toolkit_takes_value(arg) && i + 1 < argc)
                    i++;
            } else {
                stray = stray ? stray : arg;
            }
            continue;
        }
        bool slash = arg[0] == '/';
        const char *word = arg + (slash || arg[1] != '-' ? 1 : 2);
        const char *equals = strchr(word, '=');
        size_t length = equals ? (size_t)(equals - word) : strlen(word);
        int shown = (int)(word - arg + length);  // the argument as written, up to "="
        const struct option_row *row = lookup(word, length, slash);
        if (!row) {
            set_failure_message("Unknown option \"%.*s\".", shown, arg);
            return -1;
        }
        int index = row_index(row);
        if (out->values[index]) {
            set_failure_message("\"%.*s\" is given twice.", shown, arg);
            return -1;
        }
        const char *value = "";
        if (row->value) {
            if (equals) {
                value = equals + 1;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                set_failure_message("\"%.*s\" needs a value.", shown, arg);
                return -1;
            }
            if (row->choices) {
                const char *choice = choice_of(row, value, windows_style);
                if (!choice) {
                    refuse_choice(row, value);
                    return -1;
                }
                value = choice;
            }
        } else if (equals) {
            set_failure_message("\"%.*s\" takes no value.", shown, arg);
            return -1;
        }
        out->values[index] = value;
        // Of two answers the table's first: help before version.
        if (row->kind == OPTION_ANSWER && (!answer || row < answer))
            answer = row;
        if (row->kind == OPTION_COMMAND) {
            if (command) {
                set_failure_message("Give either --%s or --%s, not both.", command->name, row->name);
                return -1;
            }
            command = row;
        }
    }
    // Help and version answer whatever else the line holds.
    if (answer) {
        out->command = answer;
        return 0;
    }
    // Settings that the window takes too open it, with the toolkit's options.
    bool window_settings = !command;
    for (const struct option_row &row : options)
        window_settings = window_settings && (!out->values[row_index(&row)] || row.window);
    if (window_settings)
        return 0;
    if (!command) {
        char commands[256];
        list_commands(commands, sizeof commands, NULL, true);
        set_failure_message("Give %s.", commands);
        return -1;
    }
    if (toolkit) {
        set_failure_message("\"%s\" is an option of the window, which --%s does not open.", toolkit, command->name);
        return -1;
    }
    if (stray) {
        set_failure_message("Unexpected argument \"%s\".", stray);
        return -1;
    }
    for (const struct option_row &row : options) {
        if ((row.kind == OPTION_SETTING || row.kind == OPTION_FLAG) && out->values[row_index(&row)] &&
            !command_takes(command, &row)) {
            char takers[256];
            list_commands(takers, sizeof takers, &row, false);
            set_failure_message("--%s goes with %s, not with --%s.", row.name, takers, command->name);
            return -1;
        }
    }
    out->command = command;
    return set_folder(out, out->values[row_index(command)], windows_style);
}

const char *command_name(const struct command_line *line)
{
    return line->command ? line->command->name : NULL;
}

const char *option_value(const struct command_line *line, const char *name)
{
    const struct option_row *row = find_option(name);
    if (!row)
        return NULL;
    const char *value = line->values[row_index(row)];
    return value ? value : row->fallback;
}

// Takes our options out of argv, so that the window's toolkit gets its own
// alone (parse_command_line has judged them all already).
static void leave_toolkit_arguments(int *argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; i++) {
        const char *arg = argv[i];
        if (ours(arg, native_windows_style)) {
            bool slash = arg[0] == '/';
            const char *word = arg + (slash || arg[1] != '-' ? 1 : 2);
            const char *equals = strchr(word, '=');
            const struct option_row *row = lookup(word, equals ? (size_t)(equals - word) : strlen(word), slash);
            if (row && row->value && !equals)
                i++;
            continue;
        }
        argv[kept++] = argv[i];
        if (is_toolkit_option(arg) && toolkit_takes_value(arg) && i + 1 < *argc)
            argv[kept++] = argv[++i];
    }
    argv[kept] = NULL;
    *argc = kept;
}

int run_command_line(int *argc, char **argv, struct run_log **window_log)
{
    static struct command_line line;
    *window_log = NULL;
    int parsed = parse_command_line(*argc, argv, native_windows_style, &line);
    const char *log_path = parsed == 0 ? option_value(&line, "log") : NULL;
    if (parsed == 0 && !line.command && !log_path)
        return -1;
    attach_parent_console();
    if (parsed < 0)
        return usage_error();
    // The log is opened before anything is done, and a run that cannot keep
    // it does nothing.
    struct run_log *log = NULL;
    if (log_path && (line.command == NULL || line.command->kind == OPTION_COMMAND) &&
        open_run_log(log_path, &log) < 0) {
        print_text(stderr, "zorvikware: %s\n", failure_message());
        return EXIT_FAILED;
    }
    log_arguments(log, *argc, argv);
    if (!line.command) {
        leave_toolkit_arguments(argc, argv);
        *window_log = log;
        return -1;
    }
    int status = line.command->run(&line, log);
    if (log && line.command->kind == OPTION_COMMAND) {
        char end[64];
        snprintf(end, sizeof end, "exit status %d\n", status);
        log_text(log, end);
    }
    close_run_log(log);
    return status;
}
