// The test helpers of tests/support/test_support.h for the Windows test
// programs, on the Windows C runtime and kernel calls.
#include "test_support.h"
#include "posix_calls.h"

#include <direct.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <stdexcept>

#include <gtest/gtest.h>

// Deletes depth first: the children go before their folder, because RemoveDirectoryA takes only an
// empty one. A missing path ends the call at once. The delete calls' results are not looked at, so
// an entry that can't be removed stays behind without an error.
static void remove_tree(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // DeleteFileA refuses a read-only file, so that attribute is cleared first.
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE walk = FindFirstFileA((path + "/*").c_str(), &found);
    if (walk != INVALID_HANDLE_VALUE) {
        do {
            // Every folder lists itself and its parent. Following "." would recurse into the same
            // folder again, and ".." would climb out of the tree being deleted.
            if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
                remove_tree(path + "/" + found.cFileName);
        } while (FindNextFileA(walk, &found));
        // The search is closed before the folder is removed, since an open search handle can keep
        // the folder in place.
        FindClose(walk);
    }
    RemoveDirectoryA(path.c_str());
}

// Windows paths in the "/" form the logic uses: C:/Users/me/AppData/Local/Temp/
static std::string forward_slashes(std::string path)
{
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

temp_dir::temp_dir()
{
    char base[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof base, base);
    // GetTempPathA returns 0 on failure, and the size it needs when the buffer is too small.
    if (n == 0 || n >= sizeof base)
        throw std::runtime_error("GetTempPathA failed");
    // Shared by every temp_dir in the process, so two alive together differ in name, while the
    // process id separates programs running at once. Process 1234 tries zwtest.1234.0, then
    // zwtest.1234.1.
    static unsigned counter;
    for (int attempt = 0; attempt < 1000; attempt++) {
        char name[64];
        snprintf(name, sizeof name, "zwtest.%lu.%u", (unsigned long)GetCurrentProcessId(), counter++);
        std::string path = forward_slashes(base) + name;
        // CreateDirectoryA fails on a name that exists, so a folder left by an earlier run is
        // passed over, not reused, and the next number is tried.
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            path_ = path + "/";
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

temp_dir::~temp_dir()
{
    // path_ ends in "/", which is cut off here because remove_tree adds its own before each child.
    remove_tree(path_.substr(0, path_.size() - 1));
}

bool read_file(const std::string &path, std::string &out)
{
    FILE *in = fopen(path.c_str(), "rb");
    if (!in)
        return false;
    // Cleared only once the file is open: after a failed open the caller's string keeps its old
    // content.
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        out.append(buf, n);
    fclose(in);
    return true;
}

std::string read_file(const std::string &path)
{
    std::string out;
    // The result is dropped, so a file that can't be opened reads as an empty string, just like an
    // empty file.
    read_file(path, out);
    return out;
}

void write_file(const std::string &path, const std::string &bytes)
{
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + path);
    bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, as buffered bytes may reach the disk only then.
    if (fclose(out) != 0 || !ok)
        throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_directory(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so without the first
    // test a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void make_tree(const std::string &path)
{
    // Makes each prefix in turn, parents first: "a/b" gives "a", then "a/b". Starting at 1 keeps a
    // leading separator from giving an empty name. Results are ignored, since a prefix that
    // already exists fails here as a matter of course.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
            _mkdir(path.substr(0, i).c_str());
    }
}

// Windows has no fork: a test that needs a child process is Linux-only, and
// calling these from a Windows test program is a mistake in that program.
int run_in_child(const std::function<int()> &)
{
    ADD_FAILURE() << "run_in_child needs fork, which Windows lacks";
    return -1;
}

int run_unprivileged(const std::function<int()> &)
{
    ADD_FAILURE() << "run_unprivileged needs fork, which Windows lacks";
    return -1;
}

int run_with_full_disk(long, const std::function<int()> &)
{
    ADD_FAILURE() << "run_with_full_disk needs fork and a file size limit, which Windows lacks";
    return -1;
}

int symlink(const char *, const char *)
{
    ADD_FAILURE() << "symlink is a POSIX call";
    return -1;
}

void open_to_everyone(const std::string &)
{
    ADD_FAILURE() << "open_to_everyone is a POSIX permission change";
}

// Quotes one argument for the Windows command interpreter.
std::string shell_quote(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

std::string run_command(const std::string &command, int *status)
{
    std::string out;
    fflush(stdout);
    FILE *pipe = _popen(command.c_str(), "rb");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    // Reads to the end of the output before _pclose waits for the command, which could otherwise
    // block on a full pipe and never finish.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int rc = _pclose(pipe);
    if (status)
        *status = rc;
    return out;
}
