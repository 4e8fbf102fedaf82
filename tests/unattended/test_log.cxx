// --log FILE of the real program: every line a run tells, on either stream,
// as without --quiet and whatever the console shows, appended to FILE with
// the time in front of it; and the log never opened through a link, nor into
// a file of other names or no regular file, that another user planted.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "unattended_support.h"

namespace {

// The log's lines without their times; every line must have one.
std::vector<std::string> logged(const std::string &log)
{
    static const std::regex stamped("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d\\d:\\d\\d)  (.*)$");
    std::vector<std::string> texts;
    for (const std::string &line : lines_of(read_file(log))) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, stamped)) << line;
        texts.push_back(m.size() == 3 ? m[2].str() : line);
    }
    return texts;
}

std::vector<std::string> with_ends(const std::string &header, std::vector<std::string> lines, int status)
{
    lines.insert(lines.begin(), header);
    lines.push_back("exit status " + std::to_string(status));
    return lines;
}

}  // namespace

// Into a file, quiet, on a terminal, failing, restoring: the log has the
// run's line that names it, then the lines as a run into a file prints them,
// standard error's too, then its exit status; runs append to one log.
TEST(UnattendedLog, EveryLineTheRunTellsWithItsTime)
{
    temp_dir work;
    const std::string folder = work / "Łukasz 山田/";
    make_old_install(folder, "0022");
    program_env env;
    const std::string log = env.dir / "lab.log";

    run_result r = env.run({"--install", folder, "--libraries", "none", "--log", log});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> install_lines = lines_of(r.out);
    ASSERT_EQ(install_lines.size(), 631u);
    std::vector<std::string> expected =
        with_ends("zorvikware 0.99: --install \"" + folder + "\" --libraries none --log " + log, install_lines, 0);
    EXPECT_EQ(logged(log), expected);

    // Quiet: nothing on the console, the same lines in the log, after the first run's.
    r = env.run({"--install", folder, "--libraries", "none", "--quiet", "--log", log});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    std::vector<std::string> quiet =
        with_ends("zorvikware 0.99: --install \"" + folder + "\" --libraries none --quiet --log " + log, install_lines, 0);
    expected.insert(expected.end(), quiet.begin(), quiet.end());
    EXPECT_EQ(logged(log), expected);

    // On a terminal the console shows one progress line; the log has the lines.
    const std::string terminal_log = env.dir / "terminal.log";
    int status = -1;
    run_command("script -qec " +
                    shell_quote("env -u DISPLAY " + shell_quote(PROGRAM) + " --install " + shell_quote(folder) +
                                " --libraries none --log " + shell_quote(terminal_log)) +
                    " /dev/null",
                &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> on_terminal = logged(terminal_log);
    EXPECT_EQ(std::vector<std::string>(on_terminal.begin() + 1, on_terminal.end()),
              std::vector<std::string>(quiet.begin() + 1, quiet.end()));

    // A run that fails: standard error's lines, and its status.
    const std::string failed_log = env.dir / "failed.log";
    r = env.run({"--install", work / "missing", "--log", failed_log});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(logged(failed_log), with_ends("zorvikware 0.99: --install " + work / "missing --log " + failed_log,
                                            {"\"" + work / "missing/\" does not exist."}, 1));

    // The restore's lines, and the check's after it.
    const std::string restore_log = env.dir / "restore.log";
    r = env.run({"--restore", folder, "--log", restore_log});
    std::vector<std::string> restore_texts = logged(restore_log);
    EXPECT_EQ(restore_texts, with_ends("zorvikware 0.99: --restore \"" + folder + "\" --log " + restore_log,
                                       lines_of(r.out), r.status));
    EXPECT_GT(restore_texts.size(), 100u);
    r = env.run({"--verify", folder, "--log", restore_log});
    restore_texts.insert(restore_texts.end(), {"zorvikware 0.99: --verify \"" + folder + "\" --log " + restore_log,
                                                "\"" + folder + "\" holds no install of this installer.",
                                                "exit status 1"});
    EXPECT_EQ(logged(restore_log), restore_texts);
}

// As root, in a folder that everyone may write (sticky, as /tmp is), another
// user plants something at the log's name: a link to root's file, a hard
// link of it, a FIFO, a folder. Each is refused before anything is written,
// root's file stays as it was; a plain file of his is appended to.
TEST(UnattendedLog, WhatAnotherUserPlantsAtTheLogsNameIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the run is root's, the planted names another user's";
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "0022");
    const std::string shared = work / "shared/";
    make_tree(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(work.c_str(), 0755), 0);
    const std::string victim = work / "root-only.txt";
    write_file(victim, "root's own file\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    const std::string log = shared + "zw.log";
    const std::string before = snapshot(folder);
    const struct {
        const char *what;
        std::string plant;  // run by the other user, or by root for the hard link
        bool as_root;
        std::string why;
    } cases[] = {
        {"a link to root's file", "ln -s " + shell_quote(victim) + " " + shell_quote(log), false, "it is a link"},
        {"a link to nothing", "ln -s " + shell_quote(shared + "none") + " " + shell_quote(log), false, "it is a link"},
        // What a user could do where fs.protected_hardlinks is 0.
        {"a hard link of root's file", "ln " + shell_quote(victim) + " " + shell_quote(log), true,
         "it has other names"},
        {"a FIFO", "mkfifo " + shell_quote(log), false, "it is not a regular file"},
        {"a folder", "mkdir " + shell_quote(log), false, "it is a folder"},
    };
    program_env env;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        run_command("rm -rf " + shell_quote(log));
        int status = -1;
        if (c.as_root)
            run_command(c.plant, &status);
        else
            run_command("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " + shell_quote(c.plant), &status);
        ASSERT_EQ(status, 0);
        run_result r = env.run({"--install", folder, "--log", log});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zorvikware: Unable to open the log \"" + log + "\": " + c.why + ".\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(victim), "root's own file\n");
        EXPECT_EQ(snapshot(folder), before);
    }
    run_command("rm -rf " + shell_quote(log));
    int status = -1;
    run_command("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " + shell_quote("echo his > " + shell_quote(log)),
                &status);
    ASSERT_EQ(status, 0);
    run_result r = env.run({"--verify", folder, "--log", log});
    EXPECT_EQ(r.status, 1);
    const std::string appended = read_file(log);
    ASSERT_EQ(appended.rfind("his\n", 0), 0u);
    write_file(env.dir / "ours.log", appended.substr(4));
    EXPECT_EQ(logged(env.dir / "ours.log").size(), 1u + lines_of(r.out).size() + 1u);
    struct stat st;
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
}
