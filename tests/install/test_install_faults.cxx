// A full install of the shipped payload with one fault at file call N, for
// every N in turn (or an even sample of them): call N fails before it does
// anything, fails after it did its work (a short write, a flush that wrote and
// then failed, ...), or the process is killed before call N. The calls include
// the class archive's own writes inside each commit. After each run: it stopped
// with a message (or was killed), lib/pde.jar passes unzip -t with every member
// old or new, the board list is exactly old or new, nothing outside the folder
// changed, and a clean second run gives the fault-free result.
//
// ZW_ALL_FAULTS=1 tries every N; ZW_FAULT_SAMPLE=<count> sets the sample
// (default 40 evenly spread calls, half of them inside archive commits, and
// every call of the board list merge and of the last archive commit).
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/library_selection.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "test_support.h"

namespace {

/* ---- The counting file calls ---- */

enum fault_kind { FAIL_BEFORE, FAIL_AFTER, KILL_BEFORE, FAULT_KINDS };
const char *const kind_names[FAULT_KINDS] = {"fails", "fails after its work", "killed before"};

long call_count = 0;
long fault_at = -1;
fault_kind fault = FAIL_BEFORE;
bool fault_hit = false;
// Recording run: what each call was, and the file a stream belongs to.
bool recording = false;
std::vector<std::string> calls;
std::map<FILE *, std::string> stream_paths;

// Counts the call; true when this call is the one to fail (after a kill
// request has ended the process).
bool faulted(const std::string &what)
{
    call_count++;
    if (recording)
        calls.push_back(what);
    if (call_count != fault_at)
        return false;
    fault_hit = true;
    if (fault == KILL_BEFORE)
        kill(getpid(), SIGKILL);
    return true;
}

std::string path_of(FILE *file)
{
    auto found = stream_paths.find(file);
    return found == stream_paths.end() ? "?" : found->second;
}

int counted_make_dir(const char *path)
{
    if (!faulted(std::string("make_dir ") + path))
        return real_file_ops.make_dir(path);
    if (fault == FAIL_AFTER)
        real_file_ops.make_dir(path);
    errno = EIO;
    return -1;
}

FILE *counted_open(const char *path, const char *mode)
{
    if (!faulted(std::string("open ") + mode + " " + path)) {
        FILE *file = real_file_ops.open_file(path, mode);
        if (recording && file)
            stream_paths[file] = path;
        return file;
    }
    if (fault == FAIL_AFTER) {
        // Opened (so made or emptied) and then lost.
        if (FILE *file = real_file_ops.open_file(path, mode))
            fclose(file);
    }
    errno = EIO;
    return nullptr;
}

size_t counted_write(const void *bytes, size_t size, FILE *file)
{
    if (!faulted("write " + path_of(file)))
        return real_file_ops.write_file(bytes, size, file);
    return fault == FAIL_AFTER ? real_file_ops.write_file(bytes, size / 2, file) : 0;
}

int counted_flush(FILE *file)
{
    if (!faulted("flush " + path_of(file)))
        return real_file_ops.flush_file(file);
    if (fault == FAIL_AFTER)
        real_file_ops.flush_file(file);
    return EOF;
}

int counted_sync(FILE *file)
{
    if (!faulted("sync " + path_of(file)))
        return real_file_ops.sync_file(file);
    if (fault == FAIL_AFTER)
        real_file_ops.sync_file(file);
    return -1;
}

int counted_close(FILE *file)
{
    std::string path = path_of(file);
    if (recording)
        stream_paths.erase(file);
    if (!faulted("close " + path))
        return real_file_ops.close_file(file);
    // A stream is gone after fclose even when it fails.
    real_file_ops.close_file(file);
    return EOF;
}

int counted_remove(const char *path)
{
    if (!faulted(std::string("remove ") + path))
        return real_file_ops.remove_file(path);
    if (fault == FAIL_AFTER)
        real_file_ops.remove_file(path);
    return -1;
}

int counted_rename(const char *from, const char *to)
{
    if (!faulted(std::string("rename ") + from))
        return real_file_ops.rename_file(from, to);
    if (fault == FAIL_AFTER)
        real_file_ops.rename_file(from, to);
    return -1;
}

const struct file_ops counted_file_ops = {
    counted_make_dir, counted_open, counted_write, counted_flush,
    counted_sync,     counted_close, counted_remove, counted_rename,
};

/* ---- Runs ---- */

// Exit statuses of a run's child.
enum { STOPPED = 10, STOPPED_WITHOUT_MESSAGE = 11, ENDED_AFTER_FAULT = 20, ENDED = 21 };

int install_all(const std::string &root)
{
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (install_entry(root.c_str(), i) < 0)
            return -1;
    }
    return 0;
}

int faulted_run(const std::string &root, long at, fault_kind kind)
{
    return run_in_child([&] {
        file_ops = counted_file_ops;
        call_count = 0;
        fault_at = at;
        fault = kind;
        fault_hit = false;
        if (install_all(root) < 0)
            return failure_message()[0] && fault_hit ? STOPPED : STOPPED_WITHOUT_MESSAGE;
        return fault_hit ? ENDED_AFTER_FAULT : ENDED;
    });
}

int clean_run(const std::string &root)
{
    return run_in_child([&] { return install_all(root) == 0 ? 0 : 1; });
}

// Member name -> "cksum size" of every member, from unzip and cksum.
std::map<std::string, std::string> members(const std::string &jar)
{
    temp_dir out;
    std::map<std::string, std::string> sums;
    int status = -1;
    run_command("unzip -qq -o " + shell_quote(jar) + " -d " + shell_quote(out.path()), &status);
    if (status != 0)
        return sums;
    std::istringstream lines(run_command("cd " + shell_quote(out.path()) + " && find . -type f -exec cksum {} +"));
    for (std::string line; std::getline(lines, line);) {
        size_t second = line.find(' ', line.find(' ') + 1);
        sums[line.substr(second + 3)] = line.substr(0, second);
    }
    return sums;
}

// The state before the install and after a fault-free one.
struct reference {
    std::string board_list_before, board_list_after;
    std::map<std::string, std::string> members_before, members_after;
    std::string tree_after;
    // After two installs: what a second run gives where the faulted run had
    // already put the new board list in place (the list's menu titles and
    // empty lines are not ours by name, so each install keeps one more group).
    std::string tree_after_twice;
};

const std::vector<std::string> jar_bytes_vary = {"./root/lib/pde.jar"};

struct outcome {
    int stopped = 0, killed = 0, absorbed = 0, other = 0;
    int archive_broken = 0, board_list_partial = 0, outside_writes = 0, second_run_differs = 0;
    std::vector<std::string> failures;
    std::vector<std::string> absorbed_faults;  // judged like the others, and named
};

// The first line of got that expected lacks, and the reverse.
std::string first_difference(const std::string &got, const std::string &expected)
{
    std::istringstream a(got), b(expected);
    std::set<std::string> in_a, in_b;
    for (std::string line; std::getline(a, line);)
        in_a.insert(line);
    for (std::string line; std::getline(b, line);)
        in_b.insert(line);
    std::string out;
    for (const std::string &line : in_a)
        if (!in_b.count(line)) {
            out += "unexpected \"" + line + "\" ";
            break;
        }
    for (const std::string &line : in_b)
        if (!in_a.count(line)) {
            out += "missing \"" + line + "\"";
            break;
        }
    return out;
}

// Tries one fault on a fresh copy of the template and judges what it left.
void try_fault(const std::string &template_dir, const reference &ref, long at, fault_kind kind, outcome &o)
{
    temp_dir work;
    int status = -1;
    run_command("cp -a " + shell_quote(template_dir + ".") + " " + shell_quote(work.path()), &status);
    if (status != 0) {
        o.other++;
        o.failures.push_back("copy failed");
        return;
    }
    const std::string root = work / "root/";
    const std::string what = std::string(kind_names[kind]) + " at call " + std::to_string(at) + " (" +
                             (at - 1 < (long)calls.size() ? calls[at - 1] : "?") + ")";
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
    std::string list = read_file(root + "hardware/zorvik/boards.txt");
    if (list != ref.board_list_before && list != ref.board_list_after) {
        o.board_list_partial++;
        o.failures.push_back(what + ": the board list is neither old nor new (" + std::to_string(list.size()) +
                             " bytes)");
    }
    if (describe_tree(work / "outside/") != outside_before ||
        run_command("ls " + shell_quote(work.path())) != "outside\nroot\n") {
        o.outside_writes++;
        o.failures.push_back(what + ": something outside the Arduino folder changed");
    }

    int second = clean_run(root);
    std::string tree = describe_tree(work.path(), jar_bytes_vary);
    const std::string &expected = list == ref.board_list_after ? ref.tree_after_twice : ref.tree_after;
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
        (all[n].find("/lib/pde.jar.zw") != std::string::npos ? in_commits : others).push_back(n + 1);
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
        if (all[n].rfind("open wx ", 0) == 0 && all[n].find("/lib/pde.jar.zw") != std::string::npos)
            last_commit_open = n;
    }
    // The commit's own calls, and of the archive's writes the first and last few.
    long first_write = -1, last_write = -1;
    for (long n = last_commit_open; n >= 0 && n < total; n++) {
        if (all[n].find("/lib/pde.jar") == std::string::npos)
            break;
        bool is_write = all[n].rfind("write ", 0) == 0;
        if (is_write && first_write < 0)
            first_write = n;
        if (is_write)
            last_write = n;
        else
            chosen.insert(n + 1);
    }
    for (long n = first_write; n >= 0 && n <= last_write; n++) {
        if (n < first_write + 3 || n > last_write - 3)
            chosen.insert(n + 1);
    }
    // The read of the archive before it, back to the previous commit's rename.
    for (long n = last_commit_open - 1; n >= 0 && all[n].find("/lib/pde.jar") != std::string::npos; n--) {
        if (all[n].rfind("rename ", 0) == 0)
            break;
        chosen.insert(n + 1);
    }
    return std::vector<long>(chosen.begin(), chosen.end());
}

}  // namespace

TEST(InstallFaults, EveryFaultLeavesOldOrNewAndNothingOutside)
{
    // Thousands of installs: on a memory file system where there is one, as
    // each whole write is flushed to the disk.
    struct stat shm;
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    select_all_libraries();

    // The template: a sample 0022 folder with a board list of other boards
    // and an earlier install's line, and beside it a folder outside.
    temp_dir template_dir;
    const std::string root = template_dir / "root/";
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(root) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    make_tree(root + "hardware/zorvik/");
    reference ref;
    ref.board_list_before = "other.name=Other\r\nzorvik20.name=Earlier\n";
    write_file(root + "hardware/zorvik/boards.txt", ref.board_list_before);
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
    ASSERT_TRUE(recognise_arduino_folder(root.c_str()));
    ref.members_before = members(root + "lib/pde.jar");
    ASSERT_FALSE(ref.members_before.empty());

    // The fault-free run, recording every call.
    {
        temp_dir work;
        run_command("cp -a " + shell_quote(template_dir.path() + ".") + " " + shell_quote(work.path()), &status);
        ASSERT_EQ(status, 0);
        file_ops = counted_file_ops;
        recording = true;
        call_count = 0;
        fault_at = -1;
        ASSERT_EQ(install_all(work / "root/"), 0) << failure_message();
        recording = false;
        file_ops = real_file_ops;
        ref.board_list_after = read_file(work / "root/hardware/zorvik/boards.txt");
        ref.members_after = members(work / "root/lib/pde.jar");
        ref.tree_after = describe_tree(work.path(), jar_bytes_vary);
        ASSERT_EQ(install_all(work / "root/"), 0) << failure_message();
        ref.tree_after_twice = describe_tree(work.path(), jar_bytes_vary);
        ASSERT_NE(ref.members_after, ref.members_before);
        ASSERT_NE(ref.board_list_after, ref.board_list_before);
    }
    const long total = (long)calls.size();
    long in_commits = 0;
    for (const std::string &c : calls)
        in_commits += c.find("/lib/pde.jar.zw") != std::string::npos;

    printf("file calls in a full install: %ld (%ld of them inside archive commits)\n", total, in_commits);
    std::vector<long> tried;
    const char *all = getenv("ZW_ALL_FAULTS");
    if (all && strcmp(all, "1") == 0) {
        for (long n = 1; n <= total; n++)
            tried.push_back(n);
    } else {
        const char *sample = getenv("ZW_FAULT_SAMPLE");
        tried = sample_of(calls, sample ? atol(sample) : 40);
    }
    printf("calls tried:");
    for (long n : tried)
        printf(" %ld", n);
    printf("\n");
    fflush(stdout);

    // Every (call, kind) pair in parallel, one worker per processor; each
    // worker reports its counts and failures through a file.
    struct job {
        long at;
        fault_kind kind;
    };
    std::vector<job> jobs;
    for (long n : tried)
        for (int k = 0; k < FAULT_KINDS; k++)
            jobs.push_back({n, (fault_kind)k});
    long workers = sysconf(_SC_NPROCESSORS_ONLN);
    if (workers < 1)
        workers = 1;
    temp_dir reports;
    std::vector<pid_t> pids;
    for (long w = 0; w < workers; w++) {
        fflush(stdout);
        fflush(stderr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            outcome o;
            for (size_t j = (size_t)w; j < jobs.size(); j += (size_t)workers)
                try_fault(template_dir.path(), ref, jobs[j].at, jobs[j].kind, o);
            FILE *out = fopen((reports / std::to_string(w)).c_str(), "w");
            if (!out)
                _exit(1);
            fprintf(out, "%d %d %d %d %d %d %d %d\n", o.stopped, o.killed, o.absorbed, o.other, o.archive_broken,
                    o.board_list_partial, o.outside_writes, o.second_run_differs);
            for (const std::string &f : o.failures)
                fprintf(out, "%s\n", f.c_str());
            for (const std::string &a : o.absorbed_faults)
                fprintf(out, "absorbed: %s\n", a.c_str());
            fclose(out);
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int wait_status = 0;
        ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
        EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    }
    outcome sum;
    for (long w = 0; w < workers; w++) {
        std::istringstream in(read_file(reports / std::to_string(w)));
        outcome o;
        in >> o.stopped >> o.killed >> o.absorbed >> o.other >> o.archive_broken >> o.board_list_partial >>
            o.outside_writes >> o.second_run_differs;
        sum.stopped += o.stopped;
        sum.killed += o.killed;
        sum.absorbed += o.absorbed;
        sum.other += o.other;
        sum.archive_broken += o.archive_broken;
        sum.board_list_partial += o.board_list_partial;
        sum.outside_writes += o.outside_writes;
        sum.second_run_differs += o.second_run_differs;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            (line.rfind("absorbed: ", 0) == 0 ? sum.absorbed_faults : sum.failures).push_back(line);
    }

    printf("faults tried: %zu (%zu calls x %d kinds)\n", jobs.size(), tried.size(), (int)FAULT_KINDS);
    printf("stopped with a message: %d, killed: %d, absorbed: %d, other ends: %d\n", sum.stopped, sum.killed,
           sum.absorbed, sum.other);
    printf("archive broken: %d, board list partial: %d, outside writes: %d, second run differs: %d\n",
           sum.archive_broken, sum.board_list_partial, sum.outside_writes, sum.second_run_differs);
    for (const std::string &a : sum.absorbed_faults)
        printf("%s\n", a.c_str());
    EXPECT_EQ(sum.stopped + sum.killed + sum.absorbed + sum.other, (int)jobs.size());
    EXPECT_EQ(sum.other, 0);
    EXPECT_EQ(sum.archive_broken, 0);
    EXPECT_EQ(sum.board_list_partial, 0);
    EXPECT_EQ(sum.outside_writes, 0);
    EXPECT_EQ(sum.second_run_differs, 0);
    for (size_t i = 0; i < sum.failures.size() && i < 40; i++)
        ADD_FAILURE() << sum.failures[i];
}
