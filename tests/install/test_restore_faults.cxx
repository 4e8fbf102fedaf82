// A restore of an installed folder with one fault at file call N of the root
// layer, for an even sample of N or every N: call N fails before it does
// anything, fails after its work, or the process is killed before it. After
// each run: it stopped with a message (or was killed, or ended), every path of
// the folder is as installed or as restored (bytes, mode and owner of every
// file and folder, the class archive's bytes among them), nothing outside the
// folder changed, no folder in it is root's, and a second restore ends with
// the folder as an uninterrupted restore leaves it.
//
// ZW_ALL_FAULTS=1 tries every N; ZW_FAULT_SAMPLE=<count> sets the sample
// (default 40 evenly spread calls, and every call of the last part, which
// removes the kept originals).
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
#include "install/restore.h"
#include "install/rules.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

// The install's inputs of the test: the libraries that it selects, the
// folder and release of each run.
install_inputs inputs;

// Exit statuses of a run's child.
enum { STOPPED = 10, STOPPED_WITHOUT_MESSAGE = 11, ENDED_AFTER_FAULT = 20, ENDED = 21, NOT_RESTORED = 22 };

// The restore as --restore runs it: the folder opened and recognised once,
// locked, restored. 0 when it ended as restored, 1 when it ended otherwise,
// -1 on a failure with a message.
int restore_all(const std::string &root)
{
    struct root *folder;
    if (open_writer_root(root.c_str(), ROOT_TO_WRITE, &folder) < 0)
        return -1;
    int result = -1;
    install_inputs in = inputs;
    in.root = folder;
    if (!recognise_arduino_folder(folder, &in.release))
        set_failure_message("not recognised");
    else if (root_lock(folder) == ROOT_BUSY)
        set_failure_message("busy");
    else {
        struct restore_summary summary;
        result = restore_folder(&in, false, NULL, NULL, &summary);
    }
    root_close(folder);
    return result;
}

int faulted_run(const std::string &root, long at, fault_kind kind)
{
    return run_in_child([&] {
        arm_fault(at, kind);
        int result = restore_all(root);
        if (result < 0)
            return failure_message()[0] && fault_hit ? STOPPED : STOPPED_WITHOUT_MESSAGE;
        if (result != 0)
            return NOT_RESTORED;
        return fault_hit ? ENDED_AFTER_FAULT : ENDED;
    });
}

struct reference {
    std::map<std::string, std::string> installed, restored;
    std::string restored_text;  // of the work folder, as describe_tree tells it
};

struct outcome {
    int stopped = 0, killed = 0, absorbed = 0, other = 0;
    int neither = 0, outside_writes = 0, second_run_differs = 0, root_folders = 0;
    std::vector<std::string> failures;
    std::vector<std::string> absorbed_calls;  // the kind of call of each absorbed fault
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
        o.absorbed++;  // a fault that the restore does not need to stop for; judged below
        std::string call = at - 1 < (long)calls.size() ? calls[at - 1] : "?";
        o.absorbed_calls.push_back(call.substr(0, call.find(' ')));
    }
    else {
        o.other++;
        o.failures.push_back(what + ": run ended with status " + std::to_string(result));
    }
    std::map<std::string, std::string> now = tree_of(root, "");
    std::vector<std::string> neither = neither_old_nor_new(now, ref.installed, ref.restored);
    if (!neither.empty()) {
        o.neither++;
        o.failures.push_back(what + ": " + std::to_string(neither.size()) + " paths neither old nor new, first " +
                             neither[0]);
    }
    std::vector<std::string> root_folders;
    int root_temporary = 0;
    root_folders_in_users(now, &root_folders, &root_temporary);
    if (!root_folders.empty() || root_temporary > 0) {
        o.root_folders++;
        o.failures.push_back(what + ": a folder is root's in another user's folder");
    }
    if (outside_changed(work, outside_before)) {
        o.outside_writes++;
        o.failures.push_back(what + ": something outside the Arduino folder changed");
    }
    int second = run_in_child([&] { return restore_all(root) == 0 ? 0 : 1; });
    std::string tree = describe_tree(work.path());
    if (second != 0 || tree != ref.restored_text) {
        o.second_run_differs++;
        o.failures.push_back(what + ": a second restore does not end as an uninterrupted one: " +
                             first_difference(tree, ref.restored_text));
    }
}

// count calls spread evenly, and every call from the first that removes a
// kept original on.
std::vector<long> sample_of(const std::vector<std::string> &all, long count)
{
    std::set<long> chosen;
    long total = (long)all.size();
    for (long k = 0; k < count && k < total; k++)
        chosen.insert((k * total + total / 2) / count + 1);
    long cleanup = total;
    for (long n = 0; n < total; n++) {
        if (all[n].rfind("remove_at ", 0) == 0 && all[n].find("zorvikware-originals/") != std::string::npos) {
            cleanup = n;
            break;
        }
    }
    for (long n = cleanup > 0 ? cleanup - 1 : 0; n < total; n++)
        chosen.insert(n + 1);
    return std::vector<long>(chosen.begin(), chosen.end());
}

}  // namespace

TEST(RestoreFaults, EveryFaultLeavesEveryFileOldOrNewAndASecondRestoreFinishes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the folder is given to an ordinary user, which only root can";
    struct stat shm;
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    select_all_libraries(&inputs.libraries);

    // The template: a sample folder of an ordinary user's, with another
    // maker's board lines and a file of another owner, installed into twice
    // (the second time with more libraries), and a file changed since.
    temp_dir template_dir;
    const std::string root = template_dir / "root/";
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(root) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    make_tree(root + "hardware/zorvik/");
    write_file(root + "hardware/zorvik/boards.txt", "other.name=Other\r\nother.build.mcu=atmega\r\n");
    make_tree(template_dir / "outside/folder/");
    write_file(template_dir / "outside/file.txt", "outside\n");
    run_command("chown -R 65534:65534 " + shell_quote(root), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(chown((root + "lib/keywords.txt").c_str(), 1234, 1235), 0);
    ASSERT_EQ(chmod((root + "lib/keywords.txt").c_str(), 0640), 0);
    for (bool all : {false, true}) {
        int installed = run_in_child([&] {
            if (all)
                select_all_libraries(&inputs.libraries);
            else
                select_libraries(&inputs.libraries, "none");
            struct root *folder;
            if (open_writer_root(root.c_str(), ROOT_TO_WRITE, &folder) < 0)
                return 1;
            inputs.root = folder;
            if (!recognise_arduino_folder(folder, &inputs.release) || keep_originals(&inputs) < 0)
                return 1;
            for (int i = 0; i < PAYLOAD_COUNT; i++)
                if (install_entry(&inputs, i, NULL) < 0)
                    return 2;
            root_close(folder);
            return 0;
        });
        ASSERT_EQ(installed, 0);
    }
    write_file(root + "examples/Zorvik/Tutorial1/Blink/Blink.pde", "changed by the user\n");
    ASSERT_EQ(chown((root + "examples/Zorvik/Tutorial1/Blink/Blink.pde").c_str(), 65534, 65534), 0);

    reference ref;
    ref.installed = tree_of(root, "");
    {
        temp_dir work;
        run_command("cp -a " + shell_quote(template_dir.path() + ".") + " " + shell_quote(work.path()), &status);
        ASSERT_EQ(status, 0);
        file_ops = counted_file_ops;
        recording = true;
        call_count = 0;
        fault_at = -1;
        ASSERT_EQ(restore_all(work / "root/"), 0) << failure_message();
        recording = false;
        file_ops = real_file_ops;
        ref.restored = tree_of(work / "root/", "");
        ref.restored_text = describe_tree(work.path());
        ASSERT_EQ(restore_all(work / "root/"), 0) << failure_message();
        ASSERT_EQ(describe_tree(work.path()), ref.restored_text) << "a second restore changes nothing";
        EXPECT_EQ(ref.restored.count("./zorvikware-originals"), 0u);
        EXPECT_EQ(read_file(work / "root/hardware/zorvik/boards.txt"), "other.name=Other\r\nother.build.mcu=atmega\r\n");
        for (const auto &entry : ref.restored)
            EXPECT_NE(owner_in(entry.second), "0") << entry.first;
    }
    const long total = (long)calls.size();
    printf("file calls in a restore: %ld\n", total);
    std::vector<long> tried = calls_to_try(sample_of);
    const std::vector<fault_job> jobs = jobs_of(tried);
    std::vector<std::string> reports;
    ASSERT_NO_FATAL_FAILURE(run_in_workers(
        jobs,
        [&](const std::vector<fault_job> &share) {
            outcome o;
            for (const fault_job &job : share)
                try_fault(template_dir.path(), ref, job.at, job.kind, o);
            return report_of({o.stopped, o.killed, o.absorbed, o.other, o.neither, o.outside_writes,
                              o.second_run_differs, o.root_folders},
                             o.failures, o.absorbed_calls);
        },
        &reports));
    outcome sum;
    for (const std::string &report : reports) {
        std::istringstream in(report);
        outcome o;
        in >> o.stopped >> o.killed >> o.absorbed >> o.other >> o.neither >> o.outside_writes >> o.second_run_differs >>
            o.root_folders;
        sum.stopped += o.stopped;
        sum.killed += o.killed;
        sum.absorbed += o.absorbed;
        sum.other += o.other;
        sum.neither += o.neither;
        sum.outside_writes += o.outside_writes;
        sum.second_run_differs += o.second_run_differs;
        sum.root_folders += o.root_folders;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            if (line.rfind("absorbed: ", 0) == 0)
                sum.absorbed_calls.push_back(line.substr(10));
            else
                sum.failures.push_back(line);
        }
    }
    std::map<std::string, int> absorbed_by_call;
    for (const std::string &call : sum.absorbed_calls)
        absorbed_by_call[call]++;
    printf("faults tried: %zu (%zu calls x %d kinds)\n", jobs.size(), tried.size(), (int)FAULT_KINDS);
    printf("stopped with a message: %d, killed: %d, absorbed: %d, other ends: %d\n", sum.stopped, sum.killed,
           sum.absorbed, sum.other);
    printf("a path neither old nor new: %d, outside writes: %d, second restore differs: %d, a folder root's in the "
           "user's folder: %d\n",
           sum.neither, sum.outside_writes, sum.second_run_differs, sum.root_folders);
    printf("absorbed, by the call that failed:");
    for (const auto &a : absorbed_by_call)
        printf(" %s %d", a.first.c_str(), a.second);
    printf("\n");
    EXPECT_EQ(sum.stopped + sum.killed + sum.absorbed + sum.other, (int)jobs.size());
    EXPECT_EQ(sum.other, 0);
    EXPECT_EQ(sum.neither, 0);
    EXPECT_EQ(sum.outside_writes, 0);
    EXPECT_EQ(sum.second_run_differs, 0);
    EXPECT_EQ(sum.root_folders, 0);
    for (size_t i = 0; i < sum.failures.size() && i < 40; i++)
        ADD_FAILURE() << sum.failures[i];
}
