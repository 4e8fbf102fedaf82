// The test helpers of tests/support/test_support.h for the Windows test
// programs, on the Windows C runtime and kernel calls. Paths are UTF-8, as
// in the program, and reach the system through its wide calls.
#include "test_support.h"
#include "test_support_win.h"
#include "posix_calls.h"

#include "base/unicode.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

std::wstring wide_of(const std::string &text)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units: "Ł" is two bytes for one unit, an
    // emoji four bytes for two. One element per byte is therefore enough, with one to spare.
    std::vector<utf16_unit> out(text.size() + 1);
    long n = utf16_from_utf8(text.c_str(), text.size(), out.data(), out.size());
    return n < 0 ? std::wstring() : std::wstring(out.data(), (size_t)n);
}

std::string utf8_of(const wchar_t *text)
{
    size_t length = wcslen(text);
    // A single unit becomes at most three bytes, and a surrogate pair four for its two units, so
    // three per unit covers the longest result.
    std::vector<char> out(length * 3 + 1);
    long n = utf8_from_utf16(text, length, out.data(), out.size());
    return n < 0 ? std::string() : std::string(out.data(), (size_t)n);
}

std::vector<std::string> names_in(const std::string &folder, const char *pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE walk = FindFirstFileW(wide_of(folder + pattern).c_str(), &found);
    // A missing folder and a pattern without matches both end here, with an empty list.
    if (walk == INVALID_HANDLE_VALUE)
        return names;
    // The opening call has already filled in the first entry, so it is used before the next one is
    // asked for.
    do {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
            names.push_back(utf8_of(found.cFileName));
    } while (FindNextFileW(walk, &found));
    FindClose(walk);
    return names;
}

// A drive's path in the system's literal form ("\\?\C:\x"), which keeps a
// final dot or blank of a name that the other forms drop.
static std::wstring literal(const std::string &path)
{
    std::wstring name = wide_of(path);
    // After the "\\?\" prefix the system no longer takes "/" as a separator, so each one has to be
    // turned first.
    for (wchar_t &c : name) {
        if (c == L'/')
            c = L'\\';
    }
    return name.size() > 2 && name[1] == L':' ? L"\\\\?\\" + name : name;
}

// Works depth first, since RemoveDirectoryW takes only an empty folder. Failures are not reported:
// what cannot be deleted stays behind.
static void remove_tree(const std::string &path)
{
    std::wstring name = literal(path);
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // DeleteFileW refuses a read-only file, so that attribute has to go first.
    SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(name.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE walk = FindFirstFileW((name + L"\\*").c_str(), &found);
    if (walk != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                remove_tree(path + "/" + utf8_of(found.cFileName));
        } while (FindNextFileW(walk, &found));
        // Closed before the removal below, as an open search handle keeps the folder in use.
        FindClose(walk);
    }
    RemoveDirectoryW(name.c_str());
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
    wchar_t wide_base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, wide_base);
    // On success the result is the length without the terminator; a larger value is the size
    // needed, with no usable path in the buffer.
    if (n == 0 || n >= MAX_PATH + 1)
        throw std::runtime_error("GetTempPathW failed");
    std::string base = utf8_of(wide_base);
    static unsigned counter;
    // The counter is shared by all objects of the process, so each attempt has a new name: process
    // 1234 starts with "zwtest.1234.0". If that folder is left from an earlier run, creating it
    // fails and "zwtest.1234.1" is tried.
    for (int attempt = 0; attempt < 1000; attempt++) {
        char name[64];
        snprintf(name, sizeof name, "zwtest.%lu.%u", (unsigned long)GetCurrentProcessId(), counter++);
        std::string path = forward_slashes(base) + name;
        if (CreateDirectoryW(wide_of(path).c_str(), nullptr)) {
            path_ = path + "/";
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

temp_dir::~temp_dir()
{
    // Takes off the "/" that the constructor added, because remove_tree puts its own before each
    // name and the literal form does not merge doubled separators.
    remove_tree(path_.substr(0, path_.size() - 1));
}

// When the file cannot be opened, out keeps its old contents; it is cleared only after that.
bool read_file(const std::string &path, std::string &out)
{
    FILE *in = _wfopen(wide_of(path).c_str(), L"rb");
    if (!in)
        return false;
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        out.append(buf, n);
    fclose(in);
    return true;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file(const std::string &path)
{
    std::string out;
    read_file(path, out);
    return out;
}

void write_file(const std::string &path, const std::string &bytes)
{
    FILE *out = _wfopen(wide_of(path).c_str(), L"wb");
    if (!out)
        throw std::runtime_error("cannot write " + path);
    bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports a failure to flush the last bytes.
    if (fclose(out) != 0 || !ok)
        throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path)
{
    DWORD attributes = GetFileAttributesW(wide_of(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_directory(const std::string &path)
{
    DWORD attributes = GetFileAttributesW(wide_of(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void make_tree(const std::string &path)
{
    // For "C:/a/b" this tries "C:", "C:/a" and "C:/a/b" in turn, parents first. Failures are
    // ignored, since parts that exist already fail too.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
            CreateDirectoryW(wide_of(path.substr(0, i)).c_str(), nullptr);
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
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // Waits for the command to end and gives its exit status. The output is read to its end before
    // this, or a command with much to write could block on a full pipe.
    int rc = _pclose(pipe);
    if (status)
        *status = rc;
    return out;
}
