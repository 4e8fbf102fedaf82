// A full re-install of the shipped payload with one fault at file call N (the
// lowest calls of the file layer), for every N in turn or an even sample of
// them: call N fails before it does anything, fails after it did its work (a
// short write, a rename that was made and then reported failed, ...), or the
// process is killed before call N. After each run: it stopped with a message
// (or was killed), lib/pde.jar passes unzip -t with every member old or new,
// every other path of the folder is as before or as after a fault-free run
// (bytes, mode and owner), nothing outside the folder changed, and a clean
// second run gives the fault-free result.
//
// ZW_ALL_FAULTS=1 tries every N; ZW_FAULT_SAMPLE=<count> sets the sample
// (default 40 evenly spread calls, half of them on the class archive, and
// every call of the board list merge, of the last archive commit and of the
// final flush). The second test is the same on a system that swaps no two
// names in one step, where the archive's commits keep the version before
// through a second name (a hard link) instead, as on Windows.
#include <ctype.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "fault_support.h"
#include "install/install_inputs.h"
#include "install/library_selection.h"
#include "install/originals.h"
#include "install/rules.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

// The install's inputs of the run: the recognised release, every library.
install_inputs inputs;

/* ---- Runs ---- */

// Exit statuses of a run's child.
enum { STOPPED = 10, STOPPED_WITHOUT_MESSAGE = 11, ENDED_AFTER_FAULT = 20, ENDED = 21 };

// The originals kept, then every entry in order, with the folder opened
// once, as the install page and the unattended install run them.
int install_all(const std::string &root)
{
    struct root *folder;
    if (open_writer_root(root.c_str(), ROOT_TO_WRITE, &folder) < 0)
        return -1;
    inputs.root = folder;
    int result = keep_originals(&inputs);
    for (int i = 0; i < PAYLOAD_COUNT && result == 0; i++) {
        if (install_entry(&inputs, i, NULL) < 0)
            result = -1;
    }
    root_close(folder);
    inputs.root = NULL;
    return result;
}

int faulted_run(const std::string &root, long at, fault_kind kind)
{
    return run_in_child([&] {
        arm_fault(at, kind);
        if (install_all(root) < 0)
            return failure_message()[0] && fault_hit ? STOPPED : STOPPED_WITHOUT_MESSAGE;
        return fault_hit ? ENDED_AFTER_FAULT : ENDED;
    });
}

int clean_run(const std::string &root)
{
    return run_in_child([&] { return install_all(root) == 0 ? 0 : 1; });
}


// The state before the install and after a fault-free one.
struct reference {
    std::map<std::string, std::string> tree_before, tree_after;
    std::map<std::string, std::string> members_before, members_after;
    std::string board_list_after;
    std::string tree_after_text;
    // After two installs: what a second run gives where the faulted run had
    // already put the new board list in place (the list's menu titles and
    // empty lines are not ours by name, so each install keeps one more group).
    std::string tree_after_twice;
};

const std::vector<std::string> jar_bytes_vary = {"./root/lib/pde.jar"};

struct outcome {
    int stopped = 0, killed = 0, absorbed = 0, other = 0;
    int archive_broken = 0, neither = 0, outside_writes = 0, second_run_differs = 0;
    // Runs that left a folder root's in another user's: at a name of the
    // install, or (counted apart) under a temporary name of ours.
    int root_folders = 0, root_temporary_folders = 0;
    std::vector<std::string> failures;
    std::vector<std::string> absorbed_faults;  // judged like the others, and named
};

// Tries one fault on a fresh copy of the template and judges what it left.
void try_fault(const std::string &template_dir, const reference &ref, long at, fault_kind kind, outcome &o)
{
    temp_dir work;
    if (!copy_template(template_dir, work.path())) {
        o.other++;
        o.failures.push_back("copy failed");
        return;
    }
    const std::string root = work / "root/";
    const std::string what = fault_name(at, kind);
    const std::string outside_before = describe_tree(work / "outside/");

    int result = faulted_run(root, at, kind);
    if (result == STOPPED)
        o.stopped++;
    else if (result == 128 + SIGKILL && kind == KILL_BEFORE)
        o.killed++;
    else if (result == ENDED_AFTER_FAULT) {
        o.absorbed++;  // a fault the install does not need to stop for; judged below
        o.absorbed_faults.push_back(what);
    } else {
        o.other++;
        o.failures.push_back(what + ": run ended with status " + std::to_string(result));
    }

    int zip_status = -1;
    run_command("unzip -tqq " + shell_quote(root + "lib/pde.jar") + " 2>&1", &zip_status);
    bool archive_ok = zip_status == 0;
    if (archive_ok) {
        auto now = members(root + "lib/pde.jar");
        for (const auto &m : ref.members_before)
            archive_ok &= now.count(m.first) > 0;
        for (const auto &m : now) {
            auto before = ref.members_before.find(m.first);
            auto after = ref.members_after.find(m.first);
            archive_ok &= (before != ref.members_before.end() && before->second == m.second) ||
                          (after != ref.members_after.end() && after->second == m.second);
        }
    }
    if (!archive_ok) {
        o.archive_broken++;
        o.failures.push_back(what + ": the class archive is broken or holds a member that is neither old nor new");
    }
    std::map<std::string, std::string> now = tree_of(root);
    std::vector<std::string> neither = neither_old_nor_new(now, ref.tree_before, ref.tree_after);
    std::vector<std::string> root_folders;
    int root_temporary = 0;
    root_folders_in_users(now, &root_folders, &root_temporary);
    if (!root_folders.empty()) {
        o.root_folders++;
        o.failures.push_back(what + ": " + root_folders[0] + " is root's in another user's folder");
    }
    o.root_temporary_folders += root_temporary > 0;
    if (!neither.empty()) {
        o.neither++;
        o.failures.push_back(what + ": " + std::to_string(neither.size()) + " paths neither old nor new, first " +
                             neither[0]);
    }
    if (outside_changed(work, outside_before)) {
        o.outside_writes++;
        o.failures.push_back(what + ": something outside the Arduino folder changed");
    }

    bool list_was_new = read_file(root + "hardware/zorvik/boards.txt") == ref.board_list_after;
    int second = clean_run(root);
    std::string tree = describe_tree(work.path(), jar_bytes_vary);
    const std::string &expected = list_was_new ? ref.tree_after_twice : ref.tree_after_text;
    if (second != 0 || tree != expected || members(root + "lib/pde.jar") != ref.members_after) {
        o.second_run_differs++;
        o.failures.push_back(what + ": a clean second run does not give the fault-free result: " +
                             first_difference(tree, expected));
    }
}

// An even spread of count calls, half of them among the archive's commits
// (most of all calls) and half among the rest, and every call of the board
// list merge and of the last archive commit.
std::vector<long> sample_of(const std::vector<std::string> &all, long count)
{
    std::set<long> chosen;
    long total = (long)all.size();
    std::vector<long> in_commits, others;
    for (long n = 0; n < total; n++)
        (all[n].find("/pde.jar") != std::string::npos ? in_commits : others).push_back(n + 1);
    for (const std::vector<long> *part : {&in_commits, &others}) {
        long size = (long)part->size();
        long want = count / 2 < size ? count / 2 : size;
        for (long k = 0; k < want; k++)
            chosen.insert((*part)[(size_t)((k * size + size / 2) / want)]);
    }
    long last_commit_open = -1;
    for (long n = 0; n < total; n++) {
        if (all[n].find("boards.txt") != std::string::npos)
            chosen.insert(n + 1);
        // A commit writes a new file, or rewrites the spare, beside the archive.
        if (all[n].rfind("open_at ", 0) == 0 && all[n].find("/pde.jar.zw") != std::string::npos)
            last_commit_open = n;
    }
    // The last commit's own calls, to the one that puts it in place, and the
    // read of the archive before it.
    for (long n = last_commit_open; n >= 0 && n < total; n++) {
        chosen.insert(n + 1);
        if (all[n].rfind("rename_at ", 0) == 0 || all[n].rfind("exchange_at ", 0) == 0)
            break;
    }
    for (long n = last_commit_open - 1; n >= 0 && all[n].find("pde.jar") != std::string::npos; n--) {
        if (all[n].rfind("rename_at ", 0) == 0 || all[n].rfind("exchange_at ", 0) == 0)
            break;
        chosen.insert(n + 1);
    }
    // The end of the run: the flush of everything written.
    for (long n = 0; n < total; n++) {
        if (all[n].rfind("sync_all ", 0) == 0)
            chosen.insert(n + 1);
    }
    return std::vector<long>(chosen.begin(), chosen.end());
}

// Makes the folder as an earlier version's install left it (one that kept
// no originals), with every file that the install writes an older version of
// itself (other bytes, and for some another owner and mode), so that every
// replaced file is told apart from its new content; a folder of them is
// removed, so that new folders and files are made too.
void make_reinstall_template(const std::string &root)
{
    std::map<std::string, std::string> before = tree_of(root);
    ASSERT_EQ(install_all(root), 0) << failure_message();
    // An earlier version's install, which kept no originals.
    int removed = -1;
    run_command("rm -r " + shell_quote(root + "zorvikware-originals"), &removed);
    ASSERT_EQ(removed, 0);
    std::map<std::string, std::string> after = tree_of(root);
    int n = 0;
    for (const auto &entry : after) {
        if (entry.second[0] != 'f' || entry.first == "./lib/pde.jar" || entry.first == "./hardware/zorvik/boards.txt")
            continue;
        auto b = before.find(entry.first);
        if (b != before.end() && b->second == entry.second)
            continue;
        std::string path = root + entry.first.substr(2);
        if (entry.first.find("/examples/Zorvik/Tutorial1/") != std::string::npos)
            continue;
        write_file(path, "an earlier version of " + entry.first + "\n");
        if (n++ % 5 == 0) {
            ASSERT_EQ(chown(path.c_str(), 1234, 1235), 0) << path;
            ASSERT_EQ(chmod(path.c_str(), 0640), 0) << path;
        }
    }
    // A folder with folders in it that the install makes again.
    int status = -1;
    run_command("rm -r " + shell_quote(root + "examples/Zorvik/Tutorial1"), &status);
    ASSERT_EQ(status, 0);
    write_file(root + "hardware/zorvik/boards.txt", "other.name=Other\r\nzorvik20.name=Earlier\n");
    ASSERT_EQ(chown((root + "hardware/zorvik/boards.txt").c_str(), 1234, 1235), 0);
    ASSERT_EQ(chmod((root + "hardware/zorvik/boards.txt").c_str(), 0664), 0);
}

}  // namespace

// The faults of a full install; swaps: the system swaps two names in one step.
static void every_fault(bool swaps)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the template gives files to another owner, which only root can";
    // Thousands of installs: on a memory file system where there is one, as
    // each whole write is flushed to the disk.
    struct stat shm;
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    select_all_libraries(&inputs.libraries);
    no_exchange = !swaps;

    // The template: a sample 0022 folder installed into once, every installed
    // file then made an older version, some removed, and beside it a folder
    // outside.
    temp_dir template_dir;
    const std::string root = template_dir / "root/";
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(root) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(recognise_arduino_folder(opened_root(root.c_str()), &inputs.release));
    make_reinstall_template(root);
    // Some members of the archive differ from ours, so old and new can be told apart.
    ASSERT_EQ(system(("cd " + shell_quote(root + "lib") +
                      " && mkdir -p processing/app/debug"
                      " && printf 'old monitor\\n' > processing/app/SerialMonitor.class"
                      " && printf 'old compiler\\n' > processing/app/debug/Compiler.class"
                      " && zip -q pde.jar processing/app/SerialMonitor.class processing/app/debug/Compiler.class"
                      " && rm -r processing")
                         .c_str()),
              0);
    make_tree(template_dir / "outside/folder/");
    write_file(template_dir / "outside/file.txt", "outside\n");
    // The Arduino folder is an ordinary user's, as the installer meets it
    // when it runs elevated; the files given to another owner above stay his.
    run_command("find " + shell_quote(root) + " -user 0 -exec chown -h 65534:65534 {} +", &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(recognise_arduino_folder(opened_root(root.c_str()), &inputs.release));
    reference ref;
    ref.tree_before = tree_of(root);
    ref.members_before = members(root + "lib/pde.jar");
    ASSERT_FALSE(ref.members_before.empty());

    // The fault-free run, recording every call.
    {
        temp_dir work;
        run_command("cp -a " + shell_quote(template_dir.path() + ".") + " " + shell_quote(work.path()), &status);
        ASSERT_EQ(status, 0);
        file_ops = counted_file_ops;
        calls.clear();
        handle_names.clear();
        recording = true;
        call_count = 0;
        fault_at = -1;
        ASSERT_EQ(install_all(work / "root/"), 0) << failure_message();
        recording = false;
        file_ops = real_file_ops;
        ref.tree_after = tree_of(work / "root/");
        ref.board_list_after = read_file(work / "root/hardware/zorvik/boards.txt");
        ref.members_after = members(work / "root/lib/pde.jar");
        ref.tree_after_text = describe_tree(work.path(), jar_bytes_vary);
        ASSERT_EQ(install_all(work / "root/"), 0) << failure_message();
        ref.tree_after_twice = describe_tree(work.path(), jar_bytes_vary);
        ASSERT_NE(ref.members_after, ref.members_before);
        // Every file the install writes differs before and after.
        int replaced = 0;
        for (const auto &entry : ref.tree_after) {
            auto b = ref.tree_before.find(entry.first);
            if (entry.second[0] == 'f' && b != ref.tree_before.end()) {
                replaced += b->second != entry.second;
            }
        }
        ASSERT_GT(replaced, 300);
        // Nothing that the fault-free run made is root's: every folder and
        // file in the user's folder is his (or, as before, the other owner's).
        for (const auto &entry : ref.tree_after)
            EXPECT_NE(owner_in(entry.second), "0") << entry.first;
    }
    const long total = (long)calls.size();
    long in_commits = 0;
    for (const std::string &c : calls)
        in_commits += c.find("/pde.jar") != std::string::npos;

    printf("file calls in a full install: %ld (%ld of them on the class archive)\n", total, in_commits);
    std::vector<long> tried = calls_to_try(sample_of);
    printf("calls tried:");
    for (long n : tried)
        printf(" %ld", n);
    printf("\n");
    fflush(stdout);

    // Every (call, kind) pair in parallel, one worker per processor; each
    // worker reports its counts and failures through a file.
    const std::vector<fault_job> jobs = jobs_of(tried);
    std::vector<std::string> reports;
    ASSERT_NO_FATAL_FAILURE(run_in_workers(
        jobs,
        [&](const std::vector<fault_job> &share) {
            outcome o;
            for (const fault_job &job : share)
                try_fault(template_dir.path(), ref, job.at, job.kind, o);
            return report_of({o.stopped, o.killed, o.absorbed, o.other, o.archive_broken, o.neither, o.outside_writes,
                              o.second_run_differs, o.root_folders, o.root_temporary_folders},
                             o.failures, o.absorbed_faults);
        },
        &reports));
    outcome sum;
    for (const std::string &report : reports) {
        std::istringstream in(report);
        outcome o;
        in >> o.stopped >> o.killed >> o.absorbed >> o.other >> o.archive_broken >> o.neither >> o.outside_writes >>
            o.second_run_differs >> o.root_folders >> o.root_temporary_folders;
        sum.stopped += o.stopped;
        sum.killed += o.killed;
        sum.absorbed += o.absorbed;
        sum.other += o.other;
        sum.archive_broken += o.archive_broken;
        sum.neither += o.neither;
        sum.outside_writes += o.outside_writes;
        sum.second_run_differs += o.second_run_differs;
        sum.root_folders += o.root_folders;
        sum.root_temporary_folders += o.root_temporary_folders;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            (line.rfind("absorbed: ", 0) == 0 ? sum.absorbed_faults : sum.failures).push_back(line);
    }

    printf("faults tried: %zu (%zu calls x %d kinds)\n", jobs.size(), tried.size(), (int)FAULT_KINDS);
    printf("stopped with a message: %d, killed: %d, absorbed: %d, other ends: %d\n", sum.stopped, sum.killed,
           sum.absorbed, sum.other);
    printf("archive broken: %d, a path neither old nor new: %d, outside writes: %d, second run differs: %d\n",
           sum.archive_broken, sum.neither, sum.outside_writes, sum.second_run_differs);
    printf("a folder root's in the user's folder: %d (under a temporary name of ours, which the next run "
           "removes: %d)\n",
           sum.root_folders, sum.root_temporary_folders);
    for (const std::string &a : sum.absorbed_faults)
        printf("%s\n", a.c_str());
    EXPECT_EQ(sum.stopped + sum.killed + sum.absorbed + sum.other, (int)jobs.size());
    EXPECT_EQ(sum.other, 0);
    EXPECT_EQ(sum.archive_broken, 0);
    EXPECT_EQ(sum.neither, 0);
    EXPECT_EQ(sum.outside_writes, 0);
    EXPECT_EQ(sum.second_run_differs, 0);
    EXPECT_EQ(sum.root_folders, 0);
    for (size_t i = 0; i < sum.failures.size() && i < 40; i++)
        ADD_FAILURE() << sum.failures[i];
}

TEST(InstallFaults, EveryFaultLeavesEveryFileOldOrNewAndNothingOutside)
{
    every_fault(true);
}

TEST(InstallFaults, ThroughASecondNameEveryFaultLeavesEveryFileOldOrNewAndNothingOutside)
{
    every_fault(false);
}
