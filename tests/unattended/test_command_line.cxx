// How the command line is read: which lines are ours, the folder as the
// install takes it, the Windows spellings, and the toolkit's options with
// their values as the toolkit's own argument reader takes them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "base/message.h"
#include "files/run_log.h"
#include "cli/command_line.h"
#include "test_support.h"

namespace {

// Holds copies of what the parser found, because the command_line it came from is local to parse.
// The cases fill it by position, so the order of the fields matters. Result is 0 for an accepted
// line and -1 for a refused one.
struct parsed {
    int result;
    std::string command;  // "" for the window
    std::string folder, libraries, driver;
    bool quiet;
    std::string message;  // of a refused line
};

// The pointers lead into the strings of args, which is why it comes by reference: the strings must
// outlive the result and must not be changed in length meanwhile. The final null pointer mirrors
// main's argv and is not counted, so argc is args.size().
std::vector<char *> argv_of(std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return argv;
}

// Takes the arguments by value in order to put the program's name in front, as main would receive
// them. The pointers are made after that insertion, which may move the strings.
parsed parse(std::vector<std::string> args, bool windows_style)
{
    args.insert(args.begin(), "zorvikware");
    std::vector<char *> argv = argv_of(args);
    // The failure message outlives a call. Clearing it first means that an accepted line has to
    // leave it empty and cannot inherit the text of an earlier refusal.
    set_failure_message("%s", "");
    // Nothing is set here, and the fields are read below even after a refusal, so the parser has
    // to fill the structure whatever it returns.
    struct command_line line;
    int result = parse_command_line((int)args.size(), argv.data(), windows_style, &line);
    const char *command = command_name(&line);
    // The command may be NULL, which stands for the window. The libraries and the driver go
    // straight into strings and so need a value when they were not given; the cases expect "all"
    // and "skip". For quiet a pointer that is not NULL means that the option was present.
    return {result,
            command ? command : "",
            line.folder,
            option_value(&line, "libraries"),
            option_value(&line, "driver"),
            option_value(&line, "quiet") != nullptr,
            failure_message()};
}

// The brackets make empty arguments and spaces visible in a failure: --install followed by an
// empty string is shown as " [--install] []".
std::string shown(const std::vector<std::string> &args, bool windows_style)
{
    std::string text;
    for (const std::string &a : args)
        text += " [" + a + "]";
    return text + (windows_style ? " on Windows" : "");
}

}  // namespace

// Runs each line through parse and compares the outcome. The cases also fix what wins when several
// things are asked: --help beats --version, --version beats --install and leaves the folder empty,
// and an unknown option refuses the line even next to --help.
TEST(CommandLine, WhatEachLineAsks)
{
    // Names for the windows_style flag. The style is an argument of the parser, so both spellings
    // are tested on either platform: "/install" is a plain word with the first and an option with
    // the second.
    const bool linux = false, windows = true;
    const std::string window = "";
    const struct {
        std::vector<std::string> args;
        bool windows_style;
        // In order: result, command, folder, libraries, driver, quiet, message. Refused rows
        // repeat the defaults in the middle fields to fill them; those are not compared.
        parsed expected;
    } cases[] = {
        // Not ours: the window opens and the toolkit reads its options.
        {{}, linux, {0, window, "", "all", "skip", false, ""}},
        {{"-geometry", "+10+10", "-scheme", "plastic"}, linux, {0, window, "", "all", "skip", false, ""}},
        {{"/install", "C:\\arduino"}, linux, {0, window, "", "all", "skip", false, ""}},
        {{"install"}, windows, {0, window, "", "all", "skip", false, ""}},
        {{"-help"}, linux, {0, window, "", "all", "skip", false, ""}},
        // A toolkit option's value is the toolkit's, whatever it looks like.
        {{"-title", "--help"}, linux, {0, window, "", "all", "skip", false, ""}},
        {{"-Ti", "--install", "-bg", "-h"}, linux, {0, window, "", "all", "skip", false, ""}},
        {{"-title", "/?"}, windows, {0, window, "", "all", "skip", false, ""}},
        // Ours.
        {{"--install", "/home/lab/arduino-0022"}, linux,
         {0, "install", "/home/lab/arduino-0022/", "all", "skip", false, ""}},
        {{"--quiet", "--driver", "install", "--libraries", "A,B", "--install", "a/"}, linux,
         {0, "install", "a/", "A,B", "install", true, ""}},
        {{"--list", "x", "--libraries", "none"}, linux, {0, "list", "x/", "none", "skip", false, ""}},
        {{"--verify=x", "--libraries", "HexKeys"}, linux, {0, "verify", "x/", "HexKeys", "skip", false, ""}},
        {{"/VERIFY", "D:\\lab\\arduino"}, windows, {0, "verify", "D:/lab/arduino/", "all", "skip", false, ""}},
        {{"--verify", "x", "--quiet"}, linux,
         {-1, window, "", "all", "skip", false, "--quiet goes with --install or --restore, not with --verify."}},
        {{"--verify", "x", "--list", "y"}, linux,
         {-1, window, "", "all", "skip", false, "Give either --verify or --list, not both."}},
        {{"--install", "x", "--driver", "update"}, linux, {0, "install", "x/", "all", "update", false, ""}},
        // --name=value, for every option with a value.
        {{"--install=x", "--libraries=none", "--driver=install"}, linux,
         {0, "install", "x/", "none", "install", false, ""}},
        {{"--list=a=b"}, linux, {0, "list", "a=b/", "all", "skip", false, ""}},
        {{"--libraries=", "--list", "x"}, linux, {0, "list", "x/", "", "skip", false, ""}},
        // A folder's text is taken as it is, even when it looks like an option.
        {{"--install", "--quiet"}, linux, {0, "install", "--quiet/", "all", "skip", false, ""}},
        {{"--install", "C:\\lab\\arduino"}, linux, {0, "install", "C:\\lab\\arduino/", "all", "skip", false, ""}},
        {{"--help"}, linux, {0, "help", "", "all", "skip", false, ""}},
        {{"-h"}, linux, {0, "help", "", "all", "skip", false, ""}},
        {{"-?"}, linux, {0, "help", "", "all", "skip", false, ""}},
        {{"-geometry", "+0+0", "-h"}, linux, {0, "help", "", "all", "skip", false, ""}},
        {{"--install", "x", "--version"}, linux, {0, "version", "", "all", "skip", false, ""}},
        {{"--version", "--help"}, linux, {0, "help", "", "all", "skip", false, ""}},
        // Windows: "/" for "--" in any case, and "\" between the folder's components.
        {{"/install", "C:\\Program Files\\arduino-0022", "/libraries", "none", "/quiet"}, windows,
         {0, "install", "C:/Program Files/arduino-0022/", "none", "skip", true, ""}},
        {{"/INSTALL", "C:\\a", "/Driver", "Install", "/QUIET"}, windows,
         {0, "install", "C:/a/", "all", "install", true, ""}},
        {{"/list", "D:\\arduino\\"}, windows, {0, "list", "D:/arduino/", "all", "skip", false, ""}},
        {{"/list=D:\\x", "/libraries=HexKeys"}, windows, {0, "list", "D:/x/", "HexKeys", "skip", false, ""}},
        {{"--install", "C:\\a", "/driver", "install"}, windows, {0, "install", "C:/a/", "all", "install", false, ""}},
        {{"/?"}, windows, {0, "help", "", "all", "skip", false, ""}},
        {{"/H"}, windows, {0, "help", "", "all", "skip", false, ""}},
        {{"-h"}, windows, {0, "help", "", "all", "skip", false, ""}},
        {{"/Version"}, windows, {0, "version", "", "all", "skip", false, ""}},
        // Refused: misspelt or unknown words of ours.
        {{"--instal", "x"}, linux, {-1, window, "", "all", "skip", false, "Unknown option \"--instal\"."}},
        {{"--install=x", "--colour=red"}, linux, {-1, window, "", "all", "skip", false, "Unknown option \"--colour\"."}},
        {{"--"}, linux, {-1, window, "", "all", "skip", false, "Unknown option \"--\"."}},
        {{"--Install", "x"}, linux, {-1, window, "", "all", "skip", false, "Unknown option \"--Install\"."}},
        {{"/bogus"}, windows, {-1, window, "", "all", "skip", false, "Unknown option \"/bogus\"."}},
        {{"/Instal", "C:\\a"}, windows, {-1, window, "", "all", "skip", false, "Unknown option \"/Instal\"."}},
        {{"--install", "x", "/quiet"}, linux,
         {-1, window, "", "all", "skip", false, "Unexpected argument \"/quiet\"."}},
        {{"--help", "--bogus"}, linux, {-1, window, "", "all", "skip", false, "Unknown option \"--bogus\"."}},
        // Refused: values.
        {{"--install"}, linux, {-1, window, "", "all", "skip", false, "\"--install\" needs a value."}},
        {{"/list"}, windows, {-1, window, "", "all", "skip", false, "\"/list\" needs a value."}},
        {{"--quiet=yes", "--install", "x"}, linux,
         {-1, window, "", "all", "skip", false, "\"--quiet\" takes no value."}},
        {{"--install", "x", "--driver", "INSTALL"}, linux,
         {-1, window, "", "all", "skip", false, "--driver takes skip, install or update, not \"INSTALL\"."}},
        {{"--install", "x", "--driver=maybe"}, linux,
         {-1, window, "", "all", "skip", false, "--driver takes skip, install or update, not \"maybe\"."}},
        {{"--install", ""}, linux, {-1, window, "", "all", "skip", false, "The Arduino folder is empty."}},
        {{"--install="}, linux, {-1, window, "", "all", "skip", false, "The Arduino folder is empty."}},
        {{"--install", std::string(259, 'a')}, linux,
         {-1, window, "", "all", "skip", false,
          "The Arduino folder \"" + std::string(259, 'a') + "\" is longer than 258 characters."}},
        // Refused: how the options go together.
        {{"--install", "x", "/install", "y"}, windows,
         {-1, window, "", "all", "skip", false, "\"/install\" is given twice."}},
        {{"--install", "x", "--list", "y"}, linux,
         {-1, window, "", "all", "skip", false, "Give either --install or --list, not both."}},
        {{"--libraries", "all"}, linux,
         {-1, window, "", "all", "skip", false, "Give --install FOLDER, --list FOLDER, --verify FOLDER or --restore FOLDER."}},
        {{"--list", "x", "--quiet"}, linux,
         {-1, window, "", "all", "skip", false, "--quiet goes with --install or --restore, not with --list."}},
        {{"--list", "x", "--driver=skip"}, linux,
         {-1, window, "", "all", "skip", false, "--driver goes with --install, not with --list."}},
        {{"--install", "x", "-geometry", "+0+0"}, linux,
         {-1, window, "", "all", "skip", false, "\"-geometry\" is an option of the window, which --install does not open."}},
        {{"--install", "x", "y"}, linux, {-1, window, "", "all", "skip", false, "Unexpected argument \"y\"."}},
    };
    // A failure does not stop the loop, and the trace shows the arguments of the case it belongs
    // to.
    for (const auto &c : cases) {
        SCOPED_TRACE(shown(c.args, c.windows_style));
        parsed got = parse(c.args, c.windows_style);
        EXPECT_EQ(got.result, c.expected.result);
        // Compared for accepted lines too, where it has to be empty. The exact text matters: it
        // repeats the option as the user typed it in some messages, such as "/list" needs a value,
        // and the "--" name in others.
        EXPECT_EQ(got.message, c.expected.message);
        // The rest is meaningful for an accepted line alone.
        if (got.result == 0) {
            EXPECT_EQ(got.command, c.expected.command);
            EXPECT_EQ(got.folder, c.expected.folder);
            EXPECT_EQ(got.libraries, c.expected.libraries);
            EXPECT_EQ(got.driver, c.expected.driver);
            EXPECT_EQ(got.quiet, c.expected.quiet);
        }
    }
}

// The longest folder the install takes has 259 characters with its final "/".
TEST(CommandLine, FolderOfTheLongestLength)
{
    // 258 characters and the added "/" make 259, the most that is taken. The table above refuses
    // 259 letters, which would come to 260.
    parsed got = parse({"--install", std::string(258, 'a')}, false);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.folder, std::string(258, 'a') + "/");
    // The same folder with its "/" already there. The argument itself is 259 characters long and
    // is still accepted, because no second "/" is added.
    got = parse({"--install", std::string(258, 'a') + "/"}, false);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.folder.size(), 259u);
}

// Which single-dash words take the next argument as their value, against the
// toolkit's own reader: every start of each of its option names (in two
// letter cases) and some words that are none of them. Where the toolkit takes
// "--help" as a value the window opens; otherwise --help is ours.
TEST(CommandLine, ToolkitOptionsTakeTheValuesTheToolkitTakes)
{
    // The toolkit accepts shortened option names, so the loops below try each name from its first
    // letter up to its full length.
    const char *const names[] = {"iconic", "kbd",      "nokbd", "dnd",  "nodnd",       "tooltips",
                                 "notooltips", "geometry", "display", "xclass", "title", "name",
                                 "bg2",    "background2", "bg", "background", "fg", "foreground",
                                 "scheme", "visual"};
    // Words that resemble options without being the start of a name in the list: "titles" runs
    // past title, and "bg3" is neither bg nor bg2.
    std::vector<std::string> words = {"help", "h2", "psn_1", "bg3", "titles", "x"};
    for (const char *name : names) {
        std::string start;
        for (const char *c = name; *c; c++) {
            start += *c;
            words.push_back(start);
            // The same start with its first letter as a capital. From "bg2" come b, B, bg, Bg, bg2
            // and Bg2. Names that begin alike add the same word again, which costs time but
            // changes no result.
            words.push_back(std::string(1, (char)toupper(start[0])) + start.substr(1));
        }
    }
    // Counts the words that took a value, repeated ones included, for the check after the loop.
    int values = 0;
    for (const std::string &word : words) {
        // The toolkit's reader on "-word VALUE": 2 when it took the value.
        std::vector<std::string> args = {"zorvikware", "-" + word, "1x1+0+0"};
        std::vector<char *> argv = argv_of(args);
        // Fl::arg moves this index past what it has read, so each word needs a fresh one.
        int at = 1;
        // Fl::arg returns the number of words it used: 0 for an unknown option, 1 for a plain
        // switch and 2 for an option with its value. The value above is a valid geometry, because
        // -geometry refuses text that it cannot parse.
        bool takes_value = Fl::arg(3, argv.data(), at) == 2;
        values += takes_value;
        // The same word, now followed by --help. If the word takes a value, --help is used up as
        // that value and no command is left; otherwise --help is read as an option. Both outcomes
        // are accepted lines, so the result is 0 in either case.
        parsed got = parse({"-" + word, "--help"}, false);
        EXPECT_EQ(got.result, 0) << word << ": " << got.message;
        EXPECT_EQ(got.command, takes_value ? "" : "help") << "-" << word;
    }
    // The toolkit does take values: a reader that took none would pass above.
    EXPECT_GT(values, 10);
}

// The restore, its preview and the log: which commands take them, and the
// log alone, which opens the window.
TEST(CommandLine, RestorePreviewAndTheLog)
{
    // A table of its own, since parsed has no place for the log and the preview. The cases also
    // show that a log path is kept as typed: on Windows the folder's "\" become "/", while those
    // in the path of the log stay.
    const struct {
        std::vector<std::string> args;
        bool windows_style;
        int result;
        std::string command, folder, log;
        bool preview;
        std::string message;
    } cases[] = {
        {{"--restore", "x"}, false, 0, "restore", "x/", "", false, ""},
        {{"--restore", "x", "--preview", "--quiet"}, false, 0, "restore", "x/", "", true, ""},
        {{"/RESTORE", "C:\\lab\\arduino", "/Preview", "/log", "C:\\logs\\lab 3.log"}, true, 0, "restore",
         "C:/lab/arduino/", "C:\\logs\\lab 3.log", true, ""},
        {{"--install", "x", "--log=lab.log"}, false, 0, "install", "x/", "lab.log", false, ""},
        {{"--verify", "x", "--log", "lab.log"}, false, 0, "verify", "x/", "lab.log", false, ""},
        // The log alone: the window, with the toolkit's options.
        {{"--log", "lab.log"}, false, 0, "", "", "lab.log", false, ""},
        {{"-title", "Lab 3", "--log", "lab.log"}, false, 0, "", "", "lab.log", false, ""},
        {{"/log", "C:\\lab.log"}, true, 0, "", "", "C:\\lab.log", false, ""},
        {{"--log", "lab.log", "--quiet"}, false, -1, "", "", "", false,
         "Give --install FOLDER, --list FOLDER, --verify FOLDER or --restore FOLDER."},
        {{"--log"}, false, -1, "", "", "", false, "\"--log\" needs a value."},
        {{"--install", "x", "--preview"}, false, -1, "", "", "", false,
         "--preview goes with --restore, not with --install."},
        {{"--restore", "x", "--libraries", "none"}, false, -1, "", "", "", false,
         "--libraries goes with --install, --list or --verify, not with --restore."},
        {{"--restore", "x", "--driver", "install"}, false, -1, "", "", "", false,
         "--driver goes with --install, not with --restore."},
        {{"--restore", "x", "--install", "y"}, false, -1, "", "", "", false,
         "Give either --restore or --install, not both."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(shown(c.args, c.windows_style));
        // A copy, because the cases are const and the program's name has to go in front.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "zorvikware");
        std::vector<char *> argv = argv_of(args);
        set_failure_message("%s", "");
        struct command_line line;
        EXPECT_EQ(parse_command_line((int)args.size(), argv.data(), c.windows_style, &line), c.result);
        EXPECT_EQ(failure_message(), c.message);
        // For a refused line the result and the message are all that the case describes.
        if (c.result != 0)
            continue;
        const char *command = command_name(&line);
        EXPECT_EQ(command ? command : "", c.command);
        EXPECT_EQ(line.folder, c.folder);
        // NULL when no log was given. It is turned into "" here because a std::string cannot be
        // made from a null pointer.
        const char *log = option_value(&line, "log");
        EXPECT_EQ(log ? log : "", c.log);
        EXPECT_EQ(option_value(&line, "preview") != nullptr, c.preview);
    }
}

// The log alone opens the window: the toolkit gets its own arguments only,
// and the log its first line.
TEST(CommandLine, TheWindowGetsItsLogAndTheToolkitItsArguments)
{
    // The log is written to a real file, in a directory made for this test.
    temp_dir dir;
    const std::string log_path = dir / "lab.log";
    // The first --log is the value of -title and belongs to the toolkit; the second one is the
    // option, with log_path as its value. Removing every --log by its text would take the wrong
    // one as well.
    std::vector<std::string> args = {"zorvikware", "-title", "--log", "--log", log_path, "-geometry", "+1+1"};
    std::vector<char *> argv = argv_of(args);
    // Passed by address, since the call lowers it when it takes its own arguments out: 7 go in and
    // 5 remain.
    int argc = (int)args.size();
    struct run_log *log = nullptr;
    // Here -1 means that no command ran and the window is to open. The log is handed back open,
    // and the caller has to close it.
    EXPECT_EQ(run_command_line(&argc, argv.data(), &log), -1);
    ASSERT_NE(log, nullptr);
    // Closed before the file is read, so that the line is no longer held in a buffer.
    close_run_log(log);
    // The strings in args are still alive, so the pointers that moved down within argv remain
    // valid.
    std::vector<std::string> left(argv.begin(), argv.begin() + argc);
    EXPECT_EQ(left, (std::vector<std::string>{"zorvikware", "-title", "--log", "-geometry", "+1+1"}));
    // The null pointer has to move down with the arguments, to argv[5] here, for code that looks
    // for the end of the list instead of counting.
    EXPECT_EQ(argv[argc], nullptr);
    std::string logged = read_file(log_path);
    // Asserted first, because substr throws when it starts beyond the end of the text.
    ASSERT_GT(logged.size(), 28u);
    // The first 28 characters are not compared. The rest must match to the end of the file, so
    // there is exactly this one line and closing the log adds nothing. It records the arguments as
    // they were given, with --log and its path, although the toolkit no longer gets those two.
    EXPECT_EQ(logged.substr(28), "zorvikware 0.99: -title --log --log " + log_path + " -geometry +1+1\n");
}
