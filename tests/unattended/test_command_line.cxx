// How the command line is read: which lines are ours, the folder as the
// install takes it, and the Windows spellings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/message.h"
#include "shell/command_line.h"

namespace {

struct parsed {
    int result;
    command_action action;
    std::string folder, libraries;
    driver_mode driver;
    bool quiet;
    std::string message;  // of a refused line
};

parsed parse(std::vector<std::string> args, bool windows_style)
{
    args.insert(args.begin(), "zorvikware");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    set_failure_message("%s", "");
    struct command_line line;
    int result = parse_command_line((int)args.size(), argv.data(), windows_style, &line);
    return {result, line.action, line.folder, line.libraries ? line.libraries : "", line.driver, line.quiet,
            failure_message()};
}

}  // namespace

TEST(CommandLine, WhatEachLineAsks)
{
    const struct {
        std::vector<std::string> args;
        bool windows_style;
        parsed expected;
    } cases[] = {
        // Not ours: the window opens and the toolkit reads its options.
        {{}, false, {0, RUN_WINDOW, "", "all", DRIVER_SKIP, false, ""}},
        {{"-geometry", "+10+10", "-scheme", "plastic"}, false, {0, RUN_WINDOW, "", "all", DRIVER_SKIP, false, ""}},
        {{"/install", "C:\\arduino"}, false, {0, RUN_WINDOW, "", "all", DRIVER_SKIP, false, ""}},
        {{"install"}, true, {0, RUN_WINDOW, "", "all", DRIVER_SKIP, false, ""}},
        // Ours.
        {{"--install", "/home/lab/arduino-0022"}, false,
         {0, RUN_INSTALL, "/home/lab/arduino-0022/", "all", DRIVER_SKIP, false, ""}},
        {{"--quiet", "--driver", "install", "--libraries", "A,B", "--install", "a/"}, false,
         {0, RUN_INSTALL, "a/", "A,B", DRIVER_INSTALL, true, ""}},
        {{"--list", "x", "--libraries", "none"}, false, {0, RUN_LIST, "x/", "none", DRIVER_SKIP, false, ""}},
        {{"--install", "x", "--driver", "update"}, false, {0, RUN_INSTALL, "x/", "all", DRIVER_UPDATE, false, ""}},
        {{"--install", "x", "--driver", "skip"}, false, {0, RUN_INSTALL, "x/", "all", DRIVER_SKIP, false, ""}},
        // A folder's text is taken as it is, even when it looks like an option.
        {{"--install", "--quiet"}, false, {0, RUN_INSTALL, "--quiet/", "all", DRIVER_SKIP, false, ""}},
        {{"--install", "C:\\lab\\arduino"}, false,
         {0, RUN_INSTALL, "C:\\lab\\arduino/", "all", DRIVER_SKIP, false, ""}},
        {{"--help"}, false, {0, RUN_HELP, "", "all", DRIVER_SKIP, false, ""}},
        {{"--install", "x", "--version"}, false, {0, RUN_VERSION, "", "all", DRIVER_SKIP, false, ""}},
        // Windows: "/" for "--" and "\" between the folder's components.
        {{"/install", "C:\\Program Files\\arduino-0022", "/libraries", "none", "/quiet"}, true,
         {0, RUN_INSTALL, "C:/Program Files/arduino-0022/", "none", DRIVER_SKIP, true, ""}},
        {{"/list", "D:\\arduino\\"}, true, {0, RUN_LIST, "D:/arduino/", "all", DRIVER_SKIP, false, ""}},
        {{"--install", "C:\\a", "/driver", "install"}, true,
         {0, RUN_INSTALL, "C:/a/", "all", DRIVER_INSTALL, false, ""}},
        {{"/?"}, true, {0, RUN_HELP, "", "all", DRIVER_SKIP, false, ""}},
        // Refused.
        {{"--install"}, false, {-1, RUN_WINDOW, "", "all", DRIVER_SKIP, false, "\"--install\" needs a value."}},
        {{"/list"}, true, {-1, RUN_WINDOW, "", "all", DRIVER_SKIP, false, "\"/list\" needs a value."}},
        {{"--install", "x", "/quiet"}, false,
         {-1, RUN_INSTALL, "", "all", DRIVER_SKIP, false, "Unknown argument \"/quiet\"."}},
        {{"--install", "x", "/install", "y"}, true,
         {-1, RUN_INSTALL, "", "all", DRIVER_SKIP, false, "\"/install\" is given twice."}},
        {{"--libraries", "all"}, false,
         {-1, RUN_WINDOW, "", "all", DRIVER_SKIP, false, "Give --install FOLDER or --list FOLDER."}},
        {{"--list", "x", "--quiet"}, false,
         {-1, RUN_LIST, "", "all", DRIVER_SKIP, true, "--quiet goes with --install, not with --list."}},
        {{"--install", "x", "--driver", "INSTALL"}, false,
         {-1, RUN_INSTALL, "", "all", DRIVER_SKIP, false, "--driver takes install, skip or update, not \"INSTALL\"."}},
        {{"--install", std::string(259, 'a')}, false,
         {-1, RUN_INSTALL, "", "all", DRIVER_SKIP, false,
          "The Arduino folder \"" + std::string(259, 'a') + "\" is longer than 258 characters."}},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += " [" + a + "]";
        SCOPED_TRACE(shown + (c.windows_style ? " on Windows" : ""));
        parsed got = parse(c.args, c.windows_style);
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.action, c.expected.action);
        if (got.result == 0) {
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
    parsed got = parse({"--install", std::string(258, 'a')}, false);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.folder, std::string(258, 'a') + "/");
    got = parse({"--install", std::string(258, 'a') + "/"}, false);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.folder.size(), 259u);
}
