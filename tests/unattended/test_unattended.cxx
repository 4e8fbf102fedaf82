// The unattended install of the real program against the install through the
// window, its dry run, its output, its driver step and its refusals.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <set>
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

#include "arduino/folder_page.h"
#include "arduino/recognise.h"
#include "install/library_page.h"
#include "payload/catalogue.h"
#include "shell/wizard.h"
#include "test_support.h"

namespace {

std::string bytes_of(const std::string &name)
{
    int index = find_payload_entry(name.c_str());
    if (index < 0)
        return "<no entry " + name + ">";
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

// A sample Arduino folder of the release, as an earlier install left it: most
// classes of the archive stale, some missing, and a board list that holds
// another maker's boards beside old Zorvik lines.
void make_old_install(const std::string &folder, const std::string &tag)
{
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " " + shell_quote(tag) + " " + shell_quote(folder) +
                    " >/dev/null",
                &status);
    ASSERT_EQ(status, 0);
    const std::string jar = shell_quote(folder + "lib/pde.jar");
    run_command("zip -q -d " + jar + " processing/app/debug/Compiler.class 'processing/app/Editor$1.class'",
                &status);
    ASSERT_EQ(status, 0);
    temp_dir stale;
    make_tree(stale / "processing/app/");
    write_file(stale / "processing/app/BoardMenus.class", "stale class of an earlier install\n");
    run_command("cd " + shell_quote(stale.path()) + " && zip -q " + jar + " processing/app/BoardMenus.class",
                &status);
    ASSERT_EQ(status, 0);
    make_tree(folder + "hardware/zorvik/");
    write_file(folder + "hardware/zorvik/boards.txt",
               "# boards of another maker\nother.name=Other Board\nzorvik_old.name=Old Zorvik\n"
               "#zorvik_old.upload.tool=gone\r\nother.build.mcu=atmega\r\n");
}

// One line per path below a folder: path, type, and for files size and checksum.
std::string snapshot(const std::string &folder)
{
    return run_command("cd " + shell_quote(folder) +
                       " && find . -mindepth 1 -printf '%P %y\\n' | LC_ALL=C sort"
                       " && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r cksum");
}

// Runs a program with a clean environment of its own and no display, so that
// a command line that is not ours cannot open a window; returns its status
// and what it printed on each stream.
struct run_result {
    int status;
    std::string out, err;
};

run_result run_program(const std::string &program, const std::vector<std::string> &args, const temp_dir &env,
                       const std::string &prefix = "")
{
    std::string command = prefix + "env -i PATH=/usr/bin:/bin HOME=" + shell_quote(env / "home") +
                          " TMPDIR=" + shell_quote(env / "tmp") + " timeout 120 " + shell_quote(program);
    for (const std::string &a : args)
        command += " " + shell_quote(a);
    command += " >" + shell_quote(env / "out") + " 2>" + shell_quote(env / "err");
    run_result r;
    run_command(command, &r.status);
    r.out = read_file(env / "out");
    r.err = read_file(env / "err");
    return r;
}

struct program_env {
    temp_dir dir;
    program_env()
    {
        make_tree(dir / "home/");
        make_tree(dir / "tmp/");
        open_to_everyone(dir.path());
    }
    run_result run(const std::vector<std::string> &args, const char *program = PROGRAM)
    {
        return run_program(program, args, dir);
    }
};

// The optional libraries in the order the library page lists them.
std::vector<std::string> optional_libraries(void)
{
    std::vector<std::string> names;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        std::string name = payload_names[i];
        if (name.rfind("libraries/", 0) != 0)
            continue;
        size_t slash = name.find('/', 10);
        if (slash == std::string::npos)
            continue;
        std::string library = name.substr(10, slash - 10);
        if (names.empty() || names.back() != library)
            names.push_back(library);
    }
    return names;
}

// The install through the window, in a child of its own: the libraries
// named are ticked (all when the list is empty) and Install is pressed.
int install_through_window(const std::string &folder, const std::vector<std::string> &libraries)
{
    return run_in_child([&] {
        build_wizard();
        wizard_window->show();
        if (!recognise_arduino_folder(folder.c_str()))
            return 10;
        snprintf(arduino_folder, sizeof arduino_folder, "%s", folder.c_str());
        if (libraries.empty())
            library_list->check_all();
        for (const std::string &name : libraries)
            library_list->checked(library_line(name.c_str()), 1);
        Fl_Widget *install_page = install_button->parent();
        wizard->value(install_page);
        install_button->do_callback();
        for (int i = 0; i < 100000 && wizard->value() == install_page; i++) {
            if (strcmp(status_line->label(), "ERROR !!!") == 0)
                return 11;
            Fl::wait(0.01);
        }
        return wizard->value() == wizard->child(wizard->children() - 1) ? 0 : 12;
    });
}

// The archive's members in their order, and the members themselves unpacked.
std::string archive_members(const std::string &jar, const std::string &into)
{
    int status = -1;
    run_command("unzip -tq " + shell_quote(jar), &status);
    EXPECT_EQ(status, 0) << jar;
    run_command("unzip -q " + shell_quote(jar) + " -d " + shell_quote(into), &status);
    EXPECT_EQ(status, 0) << jar;
    return run_command("unzip -Z1 " + shell_quote(jar)) + snapshot(into);
}

// The test build's INF store, emptied: the driver is not installed.
void empty_store(void)
{
    run_command("rm -rf " + shell_quote(E2E_STORE));
    make_tree(E2E_STORE);
}

struct release_case {
    const char *tag;
    bool all_libraries;  // else the second and fourth library of the list
    const char *counts;  // the last line of --list
};

// Test names and messages show the release, not the bytes of the case.
void PrintTo(const release_case &c, std::ostream *out)
{
    *out << c.tag;
}

struct Unattended : ::testing::TestWithParam<release_case> {};

}  // namespace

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
    std::vector<std::string> args = {"--install", by_command, "--quiet"};
    if (!c.all_libraries) {
        std::vector<std::string> all = optional_libraries();
        ASSERT_GE(all.size(), 4u);
        ticked = {all[1], all[3]};
        args.push_back("--libraries");
        args.push_back(ticked[0] + "," + ticked[1]);
    }

    ASSERT_EQ(install_through_window(by_window, ticked), 0);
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
    // The libraries chosen and only those.
    for (const std::string &name : optional_libraries()) {
        bool wanted = c.all_libraries || name == ticked[0] || name == ticked[1];
        EXPECT_EQ(is_directory(by_command + "libraries/" + name), wanted) << name;
    }
}

// The dry run writes nothing; its counts are the install's, and every file it
// says is written is where it says after the install, with the entry's bytes.
TEST_P(Unattended, ListTellsWhatTheInstallDoes)
{
    const release_case &c = GetParam();
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, c.tag);
    const std::string before = snapshot(folder);
    program_env env;
    run_result r = env.run({"--list", folder});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(snapshot(env.dir / "tmp"), "");

    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), (size_t)PAYLOAD_COUNT + 1);
    EXPECT_EQ(all.back(), c.counts);
    std::vector<std::pair<std::string, std::string>> written;  // entry, destination
    int patched = 0, merged = 0;
    for (size_t i = 0; i + 1 < all.size(); i++) {
        const std::string &line = all[i];
        std::string action = line.substr(0, line.find(' '));
        std::string rest = line.substr(9);
        // Each entry in catalogue order, named after its action.
        ASSERT_EQ(rest.compare(0, strlen(payload_names[i]), payload_names[i]), 0) << line;
        size_t arrow = rest.find(" -> ");
        if (action == "written") {
            written.push_back({rest.substr(0, arrow), rest.substr(arrow + 4)});
        } else if (action == "patched") {
            patched++;
            EXPECT_EQ(rest.substr(arrow + 4), std::string(payload_names[i]).substr(strlen(c.tag) + 9) +
                                                  " in lib/pde.jar");
        } else if (action == "merged") {
            merged++;
            EXPECT_EQ(rest, std::string(c.tag) + "/boards.txt -> hardware/zorvik/boards.txt");
        } else {
            EXPECT_EQ(action, "skipped") << line;
            EXPECT_NE(rest.find(": "), std::string::npos) << "no reason: " << line;
        }
    }
    EXPECT_EQ(merged, 1);
    EXPECT_GT(patched, 0);

    r = env.run({"--install", folder, "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto &w : written)
        EXPECT_EQ(read_file(folder + w.second), bytes_of(w.first)) << w.first << " -> " << w.second;
}

INSTANTIATE_TEST_SUITE_P(Releases, Unattended,
                         ::testing::Values(release_case{"0022", false, "369 written, 95 patched, 1 merged, 165 skipped"},
                                           release_case{"1.0-rc1", true,
                                                        "339 written, 98 patched, 1 merged, 192 skipped"}),
                         [](const ::testing::TestParamInfo<release_case> &info) {
                             return info.param.tag[0] == '0' ? std::string("Release0022") : "Release1_0_rc1";
                         });

// On a terminal one line redraws in place; into a file or pipe each entry
// gets a line of its own; --quiet prints nothing.
TEST(UnattendedOutput, ProgressLineOnATerminalPlainLinesElsewhere)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    program_env env;
    int status = -1;
    // script gives the program a terminal of its own.
    std::string shown = run_command("script -qec " +
                                        shell_quote("env -u DISPLAY " + shell_quote(PROGRAM) + " --install " +
                                                    shell_quote(folder) + " --libraries none") +
                                        " /dev/null",
                                    &status);
    ASSERT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find("\rInstalling 1/" + std::to_string(PAYLOAD_COUNT) + ": zorvik.exe"), std::string::npos);
    EXPECT_NE(shown.find("\rInstalling " + std::to_string(PAYLOAD_COUNT) + "/" + std::to_string(PAYLOAD_COUNT) +
                         ": boards.txt"),
              std::string::npos);
    // The terminal turns each line end into CR LF: one after the progress
    // line, one after the summary.
    size_t ends = 0;
    for (size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1))
        ends++;
    EXPECT_EQ(ends, 2u) << shown;
    EXPECT_NE(shown.find("Installed into \"" + folder + "\": 156 written"), std::string::npos) << shown;

    run_result r = env.run({"--install", folder, "--libraries", "none"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), (size_t)PAYLOAD_COUNT + 1);
    EXPECT_EQ(all[0], "written  zorvik.exe -> hardware/tools/avr/bin/zorvik.exe");
    EXPECT_EQ(all.back(),
              "Installed into \"" + folder + "\": 156 written, 95 patched, 1 merged, 378 skipped.");
    EXPECT_EQ(r.out.find('\r'), std::string::npos);

    r = env.run({"--install", folder, "--libraries", "none", "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
}

// Bad command lines and bad folders: the message, the exit status, and that
// neither the folder nor the temporary folder changed.
TEST(UnattendedRefusals, MessageStatusAndNothingWritten)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    make_tree(work / "empty/");
    // The longest path below the folder is that of a release library's
    // example: 68 characters, so 191 is the most a folder may have.
    const std::string longest = "libraries/ZorvikStreamParse/examples/ParseCommands/ParseCommands.pde";
    const size_t most = 259 - longest.size();
    const std::string too_long = work.path() + std::string(most - work.path().size(), 'q') + "/";
    make_old_install(too_long, "0022");
    ASSERT_EQ(too_long.size(), most + 1);
    const std::string fits = work.path() + std::string(most - 1 - work.path().size(), 'f') + "/";
    make_old_install(fits, "0022");
    open_to_everyone(work.path());

    const std::string usage = "\nTry \"zorvikware --help\".\n";
    const std::string not_arduino = "\" is not an Arduino 0022 or 1.0-rc1 folder.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;  // all of standard error, or its start when it ends in "..."
        bool unprivileged;
    } cases[] = {
        {{"--install"}, 2, "zorvikware: \"--install\" needs a value." + usage, false},
        {{"--install", folder, "--libraries"}, 2, "zorvikware: \"--libraries\" needs a value." + usage, false},
        {{"--install", folder, "--libraries", "NoSuchLibrary"},
         2, "zorvikware: There is no library \"NoSuchLibrary\". The libraries are: ...", false},
        {{"--install", folder, "--libraries", ","}, 2, "zorvikware: An empty library name in \",\". The ...", false},
        {{"--install", folder, "--driver", "maybe"},
         2, "zorvikware: --driver takes install, skip or update, not \"maybe\"." + usage, false},
        {{"--install", folder, "--colour"}, 2, "zorvikware: Unknown argument \"--colour\"." + usage, false},
        {{"--install", folder, "-geometry", "+0+0"}, 2, "zorvikware: Unknown argument \"-geometry\"." + usage, false},
        {{"--install", folder, "--list", folder}, 2, "zorvikware: Give either --install or --list, not both." + usage,
         false},
        {{"--install", folder, "--quiet", "--quiet"}, 2, "zorvikware: \"--quiet\" is given twice." + usage, false},
        {{"--list", folder, "--driver", "install"}, 2, "zorvikware: --driver goes with --install, not with --list." + usage,
         false},
        {{"--quiet"}, 2, "zorvikware: Give --install FOLDER or --list FOLDER." + usage, false},
        {{"--install", ""}, 2, "zorvikware: The Arduino folder is empty." + usage, false},
        {{"--install", work / "empty"}, 1, "\"" + work / "empty/" + not_arduino, false},
        {{"--list", work / "missing"}, 1, "\"" + work / "missing/" + not_arduino, false},
        {{"--install", too_long},
         1,
         "ERROR !!!\nThe Arduino folder's path is too long: it has " + std::to_string(most + 1) +
             " characters with its final \"/\", and at most " + std::to_string(most) +
             " work for this install. Its longest path below the folder, \"" + longest +
             "\", would make a path of 260 characters, and a path may have at most 259.\n\n...",
         false},
        {{"--install", folder, "--driver", "install"}, 1,
         "The USB Serial driver needs to be installed.\n\nYou must run this installer with Administrator access.  On "
         "Windows 7 or Vista, right click on this program and choose \"Run as administrator\".  On XP, right click "
         "and \"Run as...\" and select Administrator.\n",
         true},
    };
    const std::string folder_before = snapshot(folder), long_before = snapshot(too_long);
    for (const auto &c : cases) {
        std::string shown_args;
        for (const std::string &a : c.args)
            shown_args += " [" + a + "]";
        SCOPED_TRACE(shown_args);
        program_env env;
        run_result r;
        if (c.unprivileged) {
            empty_store();
            int status = run_unprivileged([&] {
                r = run_program(E2E_PROGRAM, c.args, env.dir);
                write_file(env.dir / "status", std::to_string(r.status));
                return 0;
            });
            ASSERT_EQ(status, 0);
            r.status = std::stoi(read_file(env.dir / "status"));
            r.err = read_file(env.dir / "err");
            r.out = read_file(env.dir / "out");
        } else {
            r = env.run(c.args);
        }
        EXPECT_EQ(r.status, c.status);
        if (c.message.size() > 3 && c.message.compare(c.message.size() - 3, 3, "...") == 0) {
            EXPECT_EQ(r.err.substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3));
        } else {
            EXPECT_EQ(r.err, c.message);
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(snapshot(folder), folder_before);
        EXPECT_EQ(snapshot(too_long), long_before);
        // The driver step wrote its INF copies there, as the driver page does.
        if (!c.unprivileged) {
            EXPECT_EQ(snapshot(env.dir / "tmp"), "");
        }
    }
    program_env env;
    run_result r = env.run({"--install", folder, "--libraries", "NoSuchLibrary"});
    for (const std::string &name : optional_libraries())
        EXPECT_NE(r.err.find(name), std::string::npos) << name;
    // One character less and the install fits.
    r = env.run({"--install", fits, "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(fits + longest), bytes_of("0022/" + longest));
}

// The driver step of the test build, whose INF store lies in the build folder.
TEST(UnattendedDriver, InstallsTheDriverThenUpdatesItsDevices)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing the driver needs root";
    const std::string store = E2E_STORE;
    empty_store();
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    const std::string before = snapshot(folder);
    program_env env;

    run_result r = env.run({"--install", folder, "--driver", "update"}, E2E_PROGRAM);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The USB Serial driver is not installed, so there is nothing to update: --driver install "
                     "installs it.\n");
    EXPECT_EQ(snapshot(folder), before);

    r = env.run({"--install", folder, "--driver", "install", "--quiet"}, E2E_PROGRAM);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(read_file(store + "oem0.inf"), bytes_of("cdc_acm_class.inf"));
    EXPECT_EQ(read_file(folder + "hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));

    // Installed now: install does nothing more, update reports its count.
    r = env.run({"--install", folder, "--driver", "install", "--libraries", "none"}, E2E_PROGRAM);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("USB Serial driver is installed.\nwritten  zorvik.exe", 0), 0u) << r.out;
    EXPECT_EQ(run_command("ls " + shell_quote(store)), "oem0.inf\n");
    r = env.run({"--install", folder, "--driver", "update", "--libraries", "none"}, E2E_PROGRAM);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("USB Serial driver is installed.\n\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" devices updated\nwritten  zorvik.exe"), std::string::npos) << r.out;
}
