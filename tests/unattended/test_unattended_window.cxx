// The unattended install of the real program against the install through
// the window: the same tree, archive members and board list. The window runs
// in a child of this process, on the display of the test run.
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

// Before FLTK, whose X11 headers define None as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "ui/library_page.h"
#include "payload/catalogue.h"
#include "files/run_log.h"
#include "ui/library_browser.h"
#include "ui/wizard.h"
#include "unattended_support.h"

namespace {

// The window of the child that installs through it.
struct wizard *w;

// The install through the window, in a child of its own: the libraries
// named are ticked (all when the list is empty) and Install is pressed; the
// run logs into log_path.
int install_through_window(const std::string &folder, const std::vector<std::string> &libraries,
                           const std::string &log_path)
{
    return run_in_child([&] {
        struct run_log *log;
        if (open_run_log(log_path.c_str(), &log) < 0)
            return 9;
        w = build_wizard(log);
        w->window->show();
        snprintf(w->folder.arduino_folder, sizeof w->folder.arduino_folder, "%s", folder.c_str());
        if (!open_install_folder(&w->inputs, w->folder.arduino_folder, ROOT_TO_WRITE))
            return 10;
        if (libraries.empty())
            w->library.list->check_all();
        for (const std::string &name : libraries)
            w->library.list->checked(library_line(w, name.c_str()), 1);
        // As a click on a line does.
        w->library.list->do_callback();
        Fl_Widget *install_page = w->install.install->parent();
        w->pages->value(install_page);
        w->install.install->do_callback();
        for (int i = 0; i < 100000 && w->pages->value() == install_page; i++) {
            if (strcmp(w->install.status_line->label(), "ERROR !!!") == 0)
                return 11;
            Fl::wait(0.01);
        }
        bool finished = w->pages->value() == w->pages->child(w->pages->children() - 1);
        close_run_log(log);
        return finished ? 0 : 12;
    });
}

// The log's lines without the times in front.
std::vector<std::string> logged(const std::string &path)
{
    std::vector<std::string> texts;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        texts.push_back(line.size() > 28 ? line.substr(28) : line);
    return texts;
}

struct release_case {
    const char *tag;
    bool all_libraries;  // else the second and fourth library of the list
};

// Test names and messages show the release, not the bytes of the case.
void PrintTo(const release_case &c, std::ostream *out)
{
    *out << c.tag;
}

struct Unattended : ::testing::TestWithParam<release_case> {};

}  // namespace

// And the window's install logs the lines of the unattended install.
TEST_P(Unattended, SameTreeArchiveAndBoardListAsTheWindow)
{
    const release_case &c = GetParam();
    temp_dir work;
    const std::string by_window = work / "window/", by_command = work / "command/";
    make_old_install(by_window, c.tag);
    // A copy, not a second sample: the sample's archives carry the time they were made.
    int copied = -1;
    run_command("cp -a " + shell_quote(by_window) + " " + shell_quote(by_command), &copied);
    ASSERT_EQ(copied, 0);
    std::vector<std::string> ticked;
    const std::string window_log = work / "window.log", command_log = work / "command.log";
    std::vector<std::string> args = {"--install", by_command, "--quiet", "--log", command_log};
    if (!c.all_libraries) {
        std::vector<std::string> all = optional_libraries();
        ASSERT_GE(all.size(), 4u);
        ticked = {all[1], all[3]};
        args.push_back("--libraries");
        args.push_back(ticked[0] + "," + ticked[1]);
    }

    ASSERT_EQ(install_through_window(by_window, ticked, window_log), 0);
    program_env env;
    run_result r = env.run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // Byte for byte, except that the archive's own bytes carry the time of
    // each change: its members are compared instead, in their order.
    const std::string jar = "lib/pde.jar";
    EXPECT_EQ(archive_members(by_command + jar, work / "command-jar"),
              archive_members(by_window + jar, work / "window-jar"));
    rename((by_window + jar).c_str(), (work / "window.jar").c_str());
    rename((by_command + jar).c_str(), (work / "command.jar").c_str());
    const std::string tree = snapshot(by_command);
    EXPECT_EQ(tree, snapshot(by_window));
    EXPECT_EQ(read_file(by_command + "hardware/zorvik/boards.txt"),
              "# boards of another maker\nother.name=Other Board\nother.build.mcu=atmega\r\n" +
                  bytes_of(std::string(c.tag) + "/boards.txt"));
    EXPECT_EQ(read_file(by_command + "hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));
    // The same lines, but for the command's own first and last: its
    // arguments and exit status; and the folder named as each was given.
    std::vector<std::string> by_the_command = logged(command_log), by_the_window = logged(window_log);
    ASSERT_EQ(by_the_command.size(), (size_t)PAYLOAD_COUNT + 3);
    EXPECT_EQ(by_the_command.back(), "exit status 0");
    by_the_command = std::vector<std::string>(by_the_command.begin() + 1, by_the_command.end() - 1);
    by_the_command.back().replace(by_the_command.back().find(by_command), by_command.size(), by_window);
    EXPECT_EQ(by_the_window, by_the_command);
    // The libraries chosen and only those.
    for (const std::string &name : optional_libraries()) {
        bool wanted = c.all_libraries || name == ticked[0] || name == ticked[1];
        EXPECT_EQ(is_directory(by_command + "libraries/" + name), wanted) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, Unattended,
                         ::testing::Values(release_case{"0022", false}, release_case{"1.0-rc1", true}),
                         [](const ::testing::TestParamInfo<release_case> &info) {
                             return info.param.tag[0] == '0' ? std::string("Release0022") : "Release1_0_rc1";
                         });
