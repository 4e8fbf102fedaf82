// The unattended driver step where the boards do not take our INF, over the
// fake system: Windows 10 and later with their own driver, and the 64-bit
// Windows 8 and 8.1 that take only signed drivers.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver_steps.h"
#include "driver/inf.h"
#include "fake_platform.h"
#include "install/library_selection.h"
#include "install/unattended.h"
#include "cli/command_line.h"
#include "unattended_support.h"

namespace {

struct printed {
    int status;
    std::string out, err;
};

// run in a child whose standard output and error go to files in work: its
// exit status and what it printed.
printed printed_in_child(const temp_dir &work, const std::function<int()> &run)
{
    std::string out = work / "out", err = work / "err";
    int status = run_in_child([&] {
        fflush(stdout);
        fflush(stderr);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        int result = run();
        fflush(stdout);
        fflush(stderr);
        return result;
    });
    return {status, read_file(out), read_file(err)};
}

// unattended_install in a child whose standard output and error go to files.
printed install_in_child(const std::string &folder, driver_mode mode, const temp_dir &work)
{
    return printed_in_child(work, [&] {
        library_selection none = {};
        run_end result = unattended_install(folder.c_str(), &none, mode, OUTPUT_LINES);
        return result == RUN_DONE ? 0 : result == RUN_RESTART ? 3 : 1;
    });
}

TEST(UnattendedDriverRoute, SystemDriverSucceedsAndSignedOnlyFailsBeforeAnyFile)
{
    const struct {
        const char *name;
        system_release release;
        driver_mode mode;
        bool succeeds;
    } cases[] = {
        {"Windows 10, install", {true, 10, 0, 19045, false}, DRIVER_INSTALL, true},
        {"Windows 11, update", {true, 10, 0, 22631, true}, DRIVER_UPDATE, true},
        {"Windows 8.1 64-bit, install", {true, 6, 3, 9600, true}, DRIVER_INSTALL, false},
        {"Windows 8 64-bit, update", {true, 6, 2, 9200, true}, DRIVER_UPDATE, false},
    };
    temp_dir samples;
    const std::string sample = samples / "arduino";
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(sample));
    const std::string before = snapshot(sample);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir work;
        const std::string folder = work / "arduino/";
        run_command("cp -r " + shell_quote(sample) + " " + shell_quote(work / "arduino"));
        temp_dir store, temp;
        use_fake_platform(store.path(), temp.path());
        fake.release = c.release;
        printed p = install_in_child(folder, c.mode, work);
        if (c.succeeds) {
            EXPECT_EQ(0, p.status) << p.err;
            EXPECT_EQ(0u, p.out.rfind(std::string(driver_system_command_text) + "\nwritten  ", 0)) << p.out;
            EXPECT_EQ("", p.err);
            EXPECT_EQ(bytes_of("0022/boards.txt"), read_file(folder + "hardware/zorvik/boards.txt"));
        } else {
            EXPECT_EQ(1, p.status);
            EXPECT_EQ("", p.out);
            EXPECT_EQ(std::string(driver_signed_only_command_text) + "\n", p.err);
            EXPECT_EQ(before, snapshot(folder));
        }
        // Nothing of the driver anywhere: no INF copy, no store copy, no update.
        EXPECT_EQ("", run_command("ls -A " + shell_quote(temp.path())));
        EXPECT_EQ("", run_command("ls -A " + shell_quote(store.path())));
        use_native_platform();
    }
}

// The program's whole command line in a child, over the fake system: its
// exit status and what it printed.
printed command_in_child(std::vector<std::string> args, const temp_dir &work)
{
    return printed_in_child(work, [&] {
        args.insert(args.begin(), "zorvikware");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        int argc = (int)args.size();
        struct run_log *log = nullptr;
        int result = run_command_line(&argc, argv.data(), &log);
        // The exit status as the program returns it, which Linux cuts to 8 bits.
        return result == 3010 ? 77 : result;
    });
}

}  // namespace

// The driver installed on Windows 7, which asks for a restart to finish:
// the install ends with 3010 and says so, the system asked through the
// platform layer (no dialog of its own); without a restart, 0.
TEST(UnattendedDriverRoute, ARestartThatWindowsAsksForEndsWith3010)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the driver step needs administrator rights, root here";
    temp_dir samples;
    const std::string sample = samples / "arduino";
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(sample));
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "a restart asked for" : "no restart");
        temp_dir work;
        const std::string folder = work / "arduino/";
        run_command("cp -r " + shell_quote(sample) + " " + shell_quote(work / "arduino"));
        temp_dir store, temp;
        use_fake_platform(store.path(), temp.path());
        fake.release = {true, 6, 1, 7601, false};
        fake.update_result = true;
        fake.update_needs_restart = restart;
        printed p = command_in_child({"--install", folder, "--driver", "install", "--libraries", "none"}, work);
        EXPECT_EQ(p.status, restart ? 77 : 0) << p.err;
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.out.rfind(std::string(driver_installed_text) + "\nwritten  ", 0), 0u) << p.out;
        const std::string restart_line = "Windows asks for a restart to finish setting up the USB Serial driver.\n";
        EXPECT_EQ(p.out.size() >= restart_line.size() &&
                      p.out.compare(p.out.size() - restart_line.size(), restart_line.size(), restart_line) == 0,
                  restart)
            << p.out;
        EXPECT_EQ(read_file(folder + "hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));
        use_native_platform();
    }
}
