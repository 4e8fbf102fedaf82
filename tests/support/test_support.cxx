/*
 * Gives tests throwaway folders, simple file access, child processes and shell commands. Trees are
 * built and described partly with system calls and partly with tools such as zip, find and cksum,
 * with shell_quote keeping each path one argument. run_in_child is the base for code that may exit
 * or needs changed process settings; run_unprivileged and run_with_full_disk prepare the child
 * first and report a failed setup as 97 or 96, so the given function should not return those
 * itself.
 */
#include "test_support.h"

#include <dirent.h>
#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

static void remove_tree(const std::string &path)
{
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked and its target is left
    // alone.
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // A test may have taken away the rights needed to list the folder or delete from it.
        chmod(path.c_str(), 0700);
        if (DIR *dir = opendir(path.c_str())) {
            while (struct dirent *e = readdir(dir)) {
                if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
                    continue;
                remove_tree(path + "/" + e->d_name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

temp_dir::temp_dir()
{
    // An empty TMPDIR counts as unset.
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zwtest.XXXXXX";
    std::string buf = pattern;
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer.
    if (!mkdtemp(&buf[0]))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf + "/";
}

temp_dir::~temp_dir()
{
    // Drops the final slash that the constructor added, since remove_tree adds its own.
    remove_tree(path_.substr(0, path_.size() - 1));
}

bool read_file(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    // On failure out keeps its old content.
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string read_file(const std::string &path)
{
    std::string out;
    // The result is ignored, so a missing file reads the same as an empty one.
    read_file(path, out);
    return out;
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path)
{
    struct stat st;
    // stat follows links, so a link to a regular file counts and a dangling one does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void make_tree(const std::string &path)
{
    // Makes "a", then "a/b", for the path "a/b". Starting at 1 skips a leading slash, and errors
    // are ignored so existing folders do no harm.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
}

int run_in_child(const std::function<int()> &fn)
{
    // Otherwise a child that ends through exit() would print the parent's pending output again.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    // _exit skips the test program's exit handlers. Only the low eight bits survive, so a result
    // of 256 would look like 0.
    if (pid == 0)
        _exit(fn());
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Death by signal 11 gives 139, while -1 means that fork or waitpid failed.
    return 128 + WTERMSIG(status);
}

int run_unprivileged(const std::function<int()> &fn)
{
    return run_in_child([&]() {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            // Groups go first, because once the user id is dropped the process may no longer
            // change them.
            if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0)
                return 97;
        }
        return fn();
    });
}

int run_with_full_disk(long limit, const std::function<int()> &fn)
{
    return run_in_child([&]() {
        // Without this the kernel ends the process instead of failing the write.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is in bytes and applies to each file's size, not to a total. Set in the child,
        // it does not touch the test program.
        struct rlimit size_limit = {(rlim_t)limit, (rlim_t)limit};
        if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
            return 96;
        return fn();
    });
}

void open_to_everyone(const std::string &path)
{
    // Every folder on the way must be passable, the tree itself writable.
    std::string p = path;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    // The capital X adds the execute right only to folders and to files that already have it.
    run_command("chmod -R a+rwX " + shell_quote(p));
    // The folders above it only gain the right to pass through.
    for (size_t i = p.rfind('/'); i != std::string::npos && i > 0; i = p.rfind('/', i - 1)) {
        // For /tmp/a/b this visits /tmp/a and then /tmp, and stops before the root.
        std::string parent = p.substr(0, i);
        struct stat st;
        if (stat(parent.c_str(), &st) == 0)
            chmod(parent.c_str(), st.st_mode | 0111);
    }
}

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string shell_quote(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string run_command(const std::string &command, int *status)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    // Reads to the end before pclose, so a command with much output cannot block on a full pipe.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int rc = pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool make_zip(const std::string &archive, const std::vector<std::pair<std::string, std::string>> &members)
{
    temp_dir stage;
    std::string names;
    std::vector<std::string> folders;
    for (const auto &m : members) {
        // Each folder gets an entry of its own before its first member, as
        // the editor's own archives have them.
        for (size_t slash = m.first.find('/'); slash != std::string::npos; slash = m.first.find('/', slash + 1)) {
            // For a/b/c.txt this gives a/ and then a/b/, each listed once.
            std::string folder = m.first.substr(0, slash + 1);
            if (std::find(folders.begin(), folders.end(), folder) != folders.end())
                continue;
            folders.push_back(folder);
            make_tree(stage / folder);
            names += " " + shell_quote(folder);
        }
        write_file(stage / m.first, m.second);
        names += " " + shell_quote(m.first);
    }
    size_t slash = archive.rfind('/');
    if (slash != std::string::npos)
        make_tree(archive.substr(0, slash));
    int status = -1;
    // zip runs inside the stage folder so that member names stay relative; archive must therefore
    // be an absolute path.
    run_command("cd " + shell_quote(stage.path()) + " && zip -q -X " + shell_quote(archive) + names, &status);
    return status == 0;
}

std::string describe_tree(const std::string &folder, const std::vector<std::string> &no_content)
{
    const std::string in = "cd " + shell_quote(folder) + " && ";
    // cksum itself judges the bytes: "<checksum> <size> <path>" per file.
    std::istringstream sums(run_command(in + "find . -type f -exec cksum {} +"));
    std::map<std::string, std::string> checksum;
    std::string line;
    while (std::getline(sums, line)) {
        // Splits at the second space only, so a path with spaces stays whole.
        size_t first = line.find(' ');
        size_t second = line.find(' ', first + 1);
        if (second != std::string::npos)
            checksum[line.substr(second + 1)] = line.substr(0, second);
    }
    std::istringstream entries(run_command(in + "find . -mindepth 1 -printf '%p %y %m %U:%G %l\\n'"));
    std::vector<std::string> lines;
    while (std::getline(entries, line)) {
        std::string path = line.substr(0, line.find(' '));
        bool is_file = line.compare(path.size(), 3, " f ") == 0;
        // Paths in no_content must be written as find prints them, such as ./name.
        if (is_file && std::find(no_content.begin(), no_content.end(), path) == no_content.end())
            line += checksum[path];
        lines.push_back(line);
    }
    // find lists entries in directory order, which can differ between equal trees.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}
