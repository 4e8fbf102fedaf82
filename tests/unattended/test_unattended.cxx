// The unattended install of the real program without any window: its dry
// run, its output, its driver step, its refusals, and how the program answers
// command lines of every kind. Runs without a display.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "unattended_support.h"

namespace {

// The test build's INF store, emptied: the driver is not installed.
void empty_store(void)
{
    run_command("rm -rf " + shell_quote(E2E_STORE));
    make_tree(E2E_STORE);
}

struct release_case {
    const char *tag;
    const char *counts;  // the last line of --list
};

// Test names and messages show the release, not the bytes of the case.
void PrintTo(const release_case &c, std::ostream *out)
{
    *out << c.tag;
}

struct Unattended : ::testing::TestWithParam<release_case> {};

}  // namespace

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
        // "would write   NAME -> DESTINATION": what the install would do.
        const std::string &line = all[i];
        ASSERT_EQ(line.compare(0, 6, "would "), 0) << line;
        std::string action = line.substr(6, line.find(' ', 6) - 6);
        std::string rest = line.substr(14);
        // Each entry in catalogue order, named after its action.
        ASSERT_EQ(rest.compare(0, strlen(payload_names[i]), payload_names[i]), 0) << line;
        size_t arrow = rest.find(" -> ");
        if (action == "write") {
            written.push_back({rest.substr(0, arrow), rest.substr(arrow + 4)});
        } else if (action == "patch") {
            patched++;
            EXPECT_EQ(rest.substr(arrow + 4), std::string(payload_names[i]).substr(strlen(c.tag) + 9) +
                                                  " in lib/pde.jar");
        } else if (action == "merge") {
            merged++;
            EXPECT_EQ(rest, std::string(c.tag) + "/boards.txt -> hardware/zorvik/boards.txt");
        } else {
            EXPECT_EQ(action, "skip") << line;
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
                         ::testing::Values(release_case{"0022", "369 would be written, 95 patched, 1 merged, 165 skipped"},
                                           release_case{"1.0-rc1", "339 would be written, 98 patched, 1 merged, 192 skipped"}),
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

// An entry's line follows its work: the file whose write fails gets none,
// and each entry before it has its own.
TEST(UnattendedOutput, AFileWhoseWriteFailsGetsNoLine)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    const std::string name = "examples/Zorvik/Tutorial1/Blink/Blink.pde";
    // A folder in the file's place, which the file cannot take.
    unlink((folder + name).c_str());
    make_tree(folder + name + "/");
    size_t failing = 0;
    while (failing < (size_t)PAYLOAD_COUNT && name != payload_names[failing])
        failing++;
    ASSERT_LT(failing, (size_t)PAYLOAD_COUNT);

    program_env env;
    run_result r = env.run({"--install", folder, "--libraries", "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("ERROR !!!\nUnable to write file \"" + name + "\".\n", 0), 0u) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), failing) << r.out;
    for (size_t i = 0; i < all.size(); i++)
        EXPECT_EQ(all[i].compare(9, strlen(payload_names[i]), payload_names[i]), 0) << all[i];
    EXPECT_EQ(r.out.find(name + " ->"), std::string::npos);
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
    write_file(work / "file", "not a folder\n");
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
         2, "zorvikware: --driver takes skip, install or update, not \"maybe\"." + usage, false},
        {{"--install", folder, "--colour"}, 2, "zorvikware: Unknown option \"--colour\"." + usage, false},
        {{"--install", folder, "-geometry", "+0+0"}, 2, "zorvikware: \"-geometry\" is an option of the window, which --install does not open." + usage, false},
        {{"--install", folder, "--list", folder}, 2, "zorvikware: Give either --install or --list, not both." + usage,
         false},
        {{"--install", folder, "--quiet", "--quiet"}, 2, "zorvikware: \"--quiet\" is given twice." + usage, false},
        {{"--list", folder, "--driver", "install"}, 2, "zorvikware: --driver goes with --install, not with --list." + usage,
         false},
        {{"--quiet"}, 2, "zorvikware: Give --install FOLDER, --list FOLDER, --verify FOLDER or --restore FOLDER." + usage, false},
        {{"--install", ""}, 2, "zorvikware: The Arduino folder is empty." + usage, false},
        {{"--install", work / "empty"}, 1, "\"" + work / "empty/" + not_arduino, false},
        {{"--list", work / "missing"}, 1, "\"" + work / "missing/\" does not exist.\n", false},
        {{"--install", work / "missing/"}, 1, "\"" + work / "missing/\" does not exist.\n", false},
        {{"--list", work / "file"}, 1, "\"" + work / "file/\" is not a folder.\n", false},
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

// --verify reads every file in pieces, the board list too, and compares
// sizes before bytes: a board list of a gigabyte (sparse, so that it costs no
// disk) that ends with the Zorvik boards alone is in place, a payload file of
// that size differs, and neither costs the program more than a little memory.
TEST(UnattendedVerify, AGigabyteBoardListCostsLittleMemory)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    program_env env;
    run_result r = env.run({"--install", folder, "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const off_t gigabyte = (off_t)1 << 30;
    const std::string list_path = folder + "hardware/zorvik/boards.txt";
    const std::string list = "\n" + read_file(list_path);
    int fd = open(list_path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, gigabyte), 0);
    ASSERT_EQ(pwrite(fd, list.data(), list.size(), gigabyte), (ssize_t)list.size());
    close(fd);
    ASSERT_EQ(truncate((folder + "lib/keywords.txt").c_str(), gigabyte), 0);

    temp_dir report;
    int status = run_in_child([&] {
        run_result verified = env.run({"--verify", folder});
        // The largest of the processes that ran, in kilobytes: the program's.
        struct rusage usage;
        if (getrusage(RUSAGE_CHILDREN, &usage) != 0)
            return 99;
        write_file(report / "peak", std::to_string(usage.ru_maxrss));
        write_file(report / "out", verified.out);
        return verified.status;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_file(report / "out"),
              "different  lib/keywords.txt\n1 of 465 differ in \"" + folder + "\". Running the installer again mends it.\n");
    long peak_kb = atol(read_file(report / "peak").c_str());
    printf("peak memory of --verify on a 1 GB board list: %ld kB\n", peak_kb);
    EXPECT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, 64 * 1024);
}

// --verify tells whether a folder holds what an install leaves there, and
// writes nothing: after an install everything is in place; a changed file,
// a missing file, a changed class member and a board list with a stray
// Zorvik line are each named, and running the installer again mends them.
TEST(UnattendedVerify, NamesEachDifferenceAndWritesNothing)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    program_env env;
    run_result r = env.run({"--install", folder, "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string before = snapshot(folder);
    r = env.run({"--verify", folder});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Everything is in place in \"" + folder + "\": 369 files, 95 classes and the board list.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(snapshot(folder), before);

    write_file(folder + "lib/keywords.txt", "an older keyword list\n");
    ASSERT_EQ(unlink((folder + "examples/Zorvik/Tutorial1/Blink/Blink.pde").c_str()), 0);
    int status = -1;
    // Not a class that recognition checks, or the folder would be none.
    run_command("cd " + shell_quote(work.path()) + " && mkdir -p processing/app/debug && printf 'stale' > " +
                    "processing/app/debug/Compiler.class && zip -q " + shell_quote(folder + "lib/pde.jar") +
                    " processing/app/debug/Compiler.class",
                &status);
    ASSERT_EQ(status, 0);
    write_file(folder + "hardware/zorvik/boards.txt",
               "zorvik99.name=Left over\n" + read_file(folder + "hardware/zorvik/boards.txt"));
    before = snapshot(folder);
    r = env.run({"--verify", folder});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "different  lib/keywords.txt\n"
                     "different  processing/app/debug/Compiler.class in lib/pde.jar\n"
                     "missing    examples/Zorvik/Tutorial1/Blink/Blink.pde\n"
                     "different  hardware/zorvik/boards.txt (it does not end with the Zorvik boards alone)\n"
                     "4 of 465 differ in \"" + folder + "\". Running the installer again mends it.\n");
    EXPECT_EQ(snapshot(folder), before);

    // Libraries that are not chosen are not looked at.
    r = env.run({"--verify", folder, "--libraries", "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("4 of 252 differ"), std::string::npos) << r.out;

    r = env.run({"--install", folder, "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = env.run({"--verify", folder});
    EXPECT_EQ(r.status, 0) << r.out;
}

// A folder whose path is too long for the install: what differs is named as
// anywhere, and the summary says why running the installer does not mend it;
// one character less and it does.
TEST(UnattendedVerify, AFolderTooLongForTheInstallIsSaidSo)
{
    temp_dir work;
    const std::string longest = "libraries/ZorvikStreamParse/examples/ParseCommands/ParseCommands.pde";
    const size_t most = 259 - longest.size();
    const std::string too_long = work.path() + std::string(most - work.path().size(), 'q') + "/";
    const std::string fits = work.path() + std::string(most - 1 - work.path().size(), 'f') + "/";
    for (const std::string &folder : {too_long, fits})
        make_old_install(folder, "0022");
    program_env env;
    run_result r = env.run({"--verify", too_long});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    const std::string reason = "\". The Arduino folder's path is too long: it has " + std::to_string(most + 1) +
                               " characters with its final \"/\", and at most " + std::to_string(most) +
                               " work for this install. Its longest path below the folder, \"" + longest +
                               "\", would make a path of 260 characters, and a path may have at most 259. So the "
                               "installer cannot mend it there: move the Arduino folder to a shorter path and run "
                               "the installer again.\n";
    size_t at = last.find(" differ in \"" + too_long + reason);
    EXPECT_NE(at, std::string::npos) << last;
    EXPECT_EQ(at + (" differ in \"" + too_long + reason).size(), last.size()) << last;
    EXPECT_EQ(r.out.find("mends it"), std::string::npos) << r.out;

    r = env.run({"--verify", fits});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("\". Running the installer again mends it.\n"), std::string::npos) << r.out;
    ASSERT_EQ(env.run({"--install", fits, "--quiet"}).status, 0);
    EXPECT_EQ(env.run({"--verify", fits}).status, 0);
}
