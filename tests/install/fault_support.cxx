#include "fault_support.h"

#include <ctype.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "test_support.h"

/* ---- The counting file calls ---- */

const char *const kind_names[FAULT_KINDS] = {"fails", "fails after its work", "killed before"};

long call_count = 0;
long fault_at = -1;
fault_kind fault = FAIL_BEFORE;
bool fault_hit = false;
// Recording run: what each call was, and the name each handle was opened by.
bool recording = false;
bool no_exchange = false;
std::vector<std::string> calls;
std::map<fs_handle, std::string> handle_names;

namespace {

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

std::string name_of(fs_handle handle)
{
    auto found = handle_names.find(handle);
    return found == handle_names.end() ? "?" : found->second;
}

fs_handle named(fs_handle handle, const std::string &name)
{
    if (recording && handle != NO_HANDLE)
        handle_names[handle] = name;
    return handle;
}

int failed(int error)
{
    errno = error;
    return -1;
}

// A call that fails as the fault says: not at all, before its work or after it.
template <typename Call> int fault_or_call(const std::string &what, Call call, int error = EIO)
{
    if (!faulted(what))
        return call();
    if (fault == FAIL_AFTER)
        call();
    return failed(error);
}

fs_handle counted_open_root(const char *path)
{
    if (!faulted(std::string("open_root ") + path))
        return named(real_file_ops.open_root(path), path);
    if (fault == FAIL_AFTER)
        real_file_ops.close(real_file_ops.open_root(path));
    errno = EIO;
    return NO_HANDLE;
}

bool counted_real_path(fs_handle folder, char *out, size_t size)
{
    if (!faulted("real_path " + name_of(folder)))
        return real_file_ops.real_path(folder, out, size);
    return false;
}

fs_handle counted_open_beneath(fs_handle root, const char *path, open_as how)
{
    if (!faulted("open_beneath " + name_of(root) + " " + path))
        return named(real_file_ops.open_beneath(root, path, how), name_of(root) + path);
    if (fault == FAIL_AFTER) {
        fs_handle h = real_file_ops.open_beneath(root, path, how);
        if (h != NO_HANDLE)
            real_file_ops.close(h);
    }
    errno = EIO;
    return NO_HANDLE;
}

fs_handle counted_open_at(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    static const char *const hows[] = {"folder", "read", "new", "update"};
    std::string what = "open_at " + std::string(hows[how]) + " " + name_of(folder) + "/" + name;
    if (!faulted(what))
        return named(real_file_ops.open_at(folder, name, how, mode), name_of(folder) + "/" + name);
    if (fault == FAIL_AFTER) {
        // Opened (so made, for a new file) and then lost.
        fs_handle h = real_file_ops.open_at(folder, name, how, mode);
        if (h != NO_HANDLE)
            real_file_ops.close(h);
    }
    errno = EIO;
    return NO_HANDLE;
}

int counted_stat_at(fs_handle folder, const char *name, struct node_info *out)
{
    return fault_or_call("stat_at " + name_of(folder) + "/" + name,
                         [&] { return real_file_ops.stat_at(folder, name, out); });
}

int counted_stat_handle(fs_handle handle, struct node_info *out)
{
    if (!faulted("stat_handle " + name_of(handle)))
        return real_file_ops.stat_handle(handle, out);
    return failed(EIO);
}

long counted_read_link_at(fs_handle folder, const char *name, char *out, size_t size)
{
    if (!faulted("read_link_at " + name_of(folder) + "/" + name))
        return real_file_ops.read_link_at(folder, name, out, size);
    return failed(EIO);
}

int counted_make_folder_at(fs_handle folder, const char *name)
{
    return fault_or_call("make_folder_at " + name_of(folder) + "/" + name,
                         [&] { return real_file_ops.make_folder_at(folder, name); });
}

int counted_rename_at(fs_handle folder, const char *from, const char *to, bool replace)
{
    return fault_or_call("rename_at " + name_of(folder) + "/" + from,
                         [&] { return real_file_ops.rename_at(folder, from, to, replace); });
}

int counted_exchange_at(fs_handle folder, const char *a, const char *b)
{
    return fault_or_call("exchange_at " + name_of(folder) + "/" + a, [&] {
        if (!no_exchange)
            return real_file_ops.exchange_at(folder, a, b);
        errno = ENOSYS;
        return -1;
    });
}

int counted_link_at(fs_handle folder, const char *from, const char *to)
{
    return fault_or_call("link_at " + name_of(folder) + "/" + from,
                         [&] { return real_file_ops.link_at(folder, from, to); });
}

int counted_remove_at(fs_handle folder, const char *name)
{
    return fault_or_call("remove_at " + name_of(folder) + "/" + name,
                         [&] { return real_file_ops.remove_at(folder, name); });
}

int counted_remove_folder_at(fs_handle folder, const char *name)
{
    return fault_or_call("remove_folder_at " + name_of(folder) + "/" + name,
                         [&] { return real_file_ops.remove_folder_at(folder, name); });
}

bool counted_may_write_at(fs_handle folder, const char *name)
{
    if (!faulted("may_write_at " + name_of(folder) + "/" + name))
        return real_file_ops.may_write_at(folder, name);
    errno = EIO;
    return false;
}

int counted_list_at(fs_handle folder, void (*each)(const char *name, void *data), void *data)
{
    return fault_or_call("list_at " + name_of(folder), [&] { return real_file_ops.list_at(folder, each, data); });
}

long counted_read(fs_handle file, void *bytes, size_t size)
{
    if (!faulted("read " + name_of(file)))
        return real_file_ops.read(file, bytes, size);
    return fault == FAIL_AFTER ? real_file_ops.read(file, bytes, size / 2) : failed(EIO);
}

long counted_write(fs_handle file, const void *bytes, size_t size)
{
    if (!faulted("write " + name_of(file)))
        return real_file_ops.write(file, bytes, size);
    return fault == FAIL_AFTER ? real_file_ops.write(file, bytes, size / 2) : 0;
}

long counted_write_at(fs_handle file, uint64_t offset, const void *bytes, size_t size)
{
    if (!faulted("write_at " + name_of(file)))
        return real_file_ops.write_at(file, offset, bytes, size);
    return fault == FAIL_AFTER ? real_file_ops.write_at(file, offset, bytes, size / 2) : 0;
}

int counted_set_size(fs_handle file, uint64_t size)
{
    return fault_or_call("set_size " + name_of(file), [&] { return real_file_ops.set_size(file, size); });
}

int counted_sync(fs_handle file)
{
    return fault_or_call("sync " + name_of(file), [&] { return real_file_ops.sync(file); });
}

int counted_set_mode(fs_handle file, unsigned mode)
{
    return fault_or_call("set_mode " + name_of(file), [&] { return real_file_ops.set_mode(file, mode); }, EPERM);
}

int counted_set_owner(fs_handle file, long owner, long group)
{
    return fault_or_call("set_owner " + name_of(file),
                         [&] { return real_file_ops.set_owner(file, owner, group); }, EPERM);
}

int counted_close(fs_handle handle)
{
    std::string what = "close " + name_of(handle);
    if (recording)
        handle_names.erase(handle);
    if (!faulted(what))
        return real_file_ops.close(handle);
    // A handle is gone after a close even when it fails.
    real_file_ops.close(handle);
    return failed(EIO);
}

int counted_sync_all(fs_handle folder)
{
    return fault_or_call("sync_all " + name_of(folder), [&] { return real_file_ops.sync_all(folder); });
}

int counted_lock_folder(fs_handle folder, fs_handle *lock)
{
    return fault_or_call("lock_folder " + name_of(folder), [&] { return real_file_ops.lock_folder(folder, lock); });
}

}  // namespace

const struct file_ops counted_file_ops = {
    counted_open_root,   counted_real_path,    counted_open_beneath,     counted_open_at,      counted_stat_at,
    counted_stat_handle, counted_read_link_at, counted_make_folder_at,   counted_rename_at,    counted_exchange_at,
    counted_link_at,     counted_remove_at,    counted_remove_folder_at, counted_may_write_at, counted_list_at,
    counted_read,        counted_write,        counted_write_at,         counted_set_size,     counted_sync,
    counted_set_mode,    counted_set_owner,    counted_close,            counted_sync_all,     counted_lock_folder,
};

/* ---- The faults tried ---- */

void arm_fault(long at, fault_kind kind)
{
    file_ops = counted_file_ops;
    call_count = 0;
    fault_at = at;
    fault = kind;
    fault_hit = false;
}

std::string fault_name(long at, fault_kind kind)
{
    return std::string(kind_names[kind]) + " at call " + std::to_string(at) + " (" +
           (at - 1 < (long)calls.size() ? calls[at - 1] : "?") + ")";
}

bool copy_template(const std::string &template_dir, const std::string &to)
{
    int status = -1;
    run_command("cp -a " + shell_quote(template_dir + ".") + " " + shell_quote(to), &status);
    return status == 0;
}

bool outside_changed(const temp_dir &work, const std::string &outside_before)
{
    return describe_tree(work / "outside/") != outside_before ||
           run_command("ls " + shell_quote(work.path())) != "outside\nroot\n";
}

std::vector<long> calls_to_try(std::vector<long> (*sample)(const std::vector<std::string> &all, long count))
{
    std::vector<long> tried;
    const char *all = getenv("ZW_ALL_FAULTS");
    if (all && strcmp(all, "1") == 0) {
        for (long n = 1; n <= (long)calls.size(); n++)
            tried.push_back(n);
    } else {
        const char *count = getenv("ZW_FAULT_SAMPLE");
        tried = sample(calls, count ? atol(count) : 40);
    }
    return tried;
}

std::vector<fault_job> jobs_of(const std::vector<long> &tried)
{
    std::vector<fault_job> jobs;
    for (long n : tried)
        for (int k = 0; k < FAULT_KINDS; k++)
            jobs.push_back({n, (fault_kind)k});
    return jobs;
}

void run_in_workers(const std::vector<fault_job> &jobs,
                    const std::function<std::string(const std::vector<fault_job> &share)> &work,
                    std::vector<std::string> *reports)
{
    long workers = sysconf(_SC_NPROCESSORS_ONLN);
    if (workers < 1)
        workers = 1;
    temp_dir folder;
    std::vector<pid_t> pids;
    for (long w = 0; w < workers; w++) {
        fflush(stdout);
        fflush(stderr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<fault_job> share;
            for (size_t j = (size_t)w; j < jobs.size(); j += (size_t)workers)
                share.push_back(jobs[j]);
            const std::string report = work(share);
            FILE *out = fopen((folder / std::to_string(w)).c_str(), "w");
            if (!out)
                _exit(1);
            fputs(report.c_str(), out);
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
    reports->clear();
    for (long w = 0; w < workers; w++)
        reports->push_back(read_file(folder / std::to_string(w)));
}
std::string report_of(const std::vector<int> &counts, const std::vector<std::string> &failures,
                      const std::vector<std::string> &absorbed)
{
    std::string report;
    for (int count : counts)
        report += (report.empty() ? "" : " ") + std::to_string(count);
    report += "\n";
    for (const std::string &f : failures)
        report += f + "\n";
    for (const std::string &a : absorbed)
        report += "absorbed: " + a + "\n";
    return report;
}

/* ---- What a run left ---- */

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

// Path -> "type mode owner:group link-target checksum size" of the folder
// (".") and everything below it; the archive's bytes are left out (its
// members are judged).
std::map<std::string, std::string> tree_of(const std::string &folder, const std::string &no_content)
{
    const std::string in = "cd " + shell_quote(folder) + " && ";
    std::map<std::string, std::string> tree;
    std::istringstream entries(run_command(in + "find . -printf '%p\\t%y %m %U:%G %l\\n'"));
    for (std::string line; std::getline(entries, line);) {
        size_t tab = line.find('\t');
        tree[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // "<checksum> <size> <path>", the path possibly with blanks.
    std::istringstream sums(run_command(in + "find . -type f ! -path " + shell_quote(no_content) + " -exec cksum {} +"));
    for (std::string line; std::getline(sums, line);) {
        size_t second = line.find(' ', line.find(' ') + 1);
        tree[line.substr(second + 1)] += " " + line.substr(0, second);
    }
    return tree;
}

// A name the install gives a new file or folder before it takes its place:
// the name's own, ".zw~" and six letters or digits.
bool is_new_file_name(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    if (name.size() <= 10 || name.compare(name.size() - 10, 4, ".zw~") != 0)
        return false;
    for (size_t i = name.size() - 6; i < name.size(); i++) {
        if (!isalnum((unsigned char)name[i]))
            return false;
    }
    return true;
}

// The paths of now that are as neither before nor after the install: a file
// cut short or emptied, a file gone, a file or folder of another mode or
// owner. A new file or folder of ours that never took its place is no such
// path: the next run removes it.
std::vector<std::string> neither_old_nor_new(const std::map<std::string, std::string> &now,
                                             const std::map<std::string, std::string> &before,
                                             const std::map<std::string, std::string> &after)
{
    std::vector<std::string> found;
    for (const auto &entry : now) {
        auto b = before.find(entry.first);
        auto a = after.find(entry.first);
        bool old_state = b != before.end() && b->second == entry.second;
        bool new_state = a != after.end() && a->second == entry.second;
        bool leftover = b == before.end() && is_new_file_name(entry.first) &&
                        (entry.second[0] == 'f' || entry.second[0] == 'd');
        if (!old_state && !new_state && !leftover)
            found.push_back(entry.first + " (" + entry.second + ")");
    }
    for (const auto &entry : before) {
        if (!now.count(entry.first) && after.count(entry.first))
            found.push_back(entry.first + " is gone");
    }
    return found;
}

// The owner of a path as tree_of tells it ("0" is root).
std::string owner_in(const std::string &entry)
{
    size_t space = entry.find(' ', 2);
    return entry.substr(space + 1, entry.find(':', space) - space - 1);
}

// The folders that are root's in a folder that is another user's: at a name
// of the install, and (apart) under a temporary name of ours.
void root_folders_in_users(const std::map<std::string, std::string> &now, std::vector<std::string> *named,
                           int *temporary)
{
    for (const auto &entry : now) {
        size_t slash = entry.first.rfind('/');
        if (entry.second[0] != 'd' || slash == std::string::npos || owner_in(entry.second) != "0")
            continue;
        auto parent = now.find(entry.first.substr(0, slash));
        if (parent == now.end() || owner_in(parent->second) == "0")
            continue;
        if (is_new_file_name(entry.first))
            ++*temporary;
        else
            named->push_back(entry.first);
    }
}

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

