// Helpers shared by the test programs: temporary folders, files, child
// processes and an unprivileged user.
#ifndef ZW_TEST_SUPPORT_H
#define ZW_TEST_SUPPORT_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A fresh private folder under $TMPDIR or /tmp, with a trailing "/"; removed
// with everything in it when the object goes.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &rel) const { return path_ + rel; }
    const char *c_str() const { return path_.c_str(); }

private:
    std::string path_;
};

bool read_file(const std::string &path, std::string &out);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
bool file_exists(const std::string &path);
bool is_directory(const std::string &path);
// Creates every missing folder of path (like mkdir -p).
void make_tree(const std::string &path);

// Runs fn in a child process and returns its exit status (or 128 + signal).
int run_in_child(const std::function<int()> &fn);
// Runs fn in a child process as the unprivileged user "nobody" when the tests
// run as root, so that permission faults are real; as the caller otherwise.
int run_unprivileged(const std::function<int()> &fn);
// Runs fn in a child process whose files cannot grow past limit bytes, as on
// a full disk (root meets the limit too); a write past it fails with EFBIG.
int run_with_full_disk(long limit, const std::function<int()> &fn);
// Lets "nobody" into the folder and everything below it.
void open_to_everyone(const std::string &path);

// Runs a shell command and returns what it printed on standard output;
// status gets its exit status.
std::string run_command(const std::string &command, int *status = nullptr);
// Quotes a text for the shell.
std::string shell_quote(const std::string &text);

// One line per file, folder, link or FIFO below folder, sorted: its path from
// "./", type, mode, owner and group, and for a file the cksum checksum and
// size of its bytes (left out for the paths in
// no_content), for a link its target. What a test compares before and after.
std::string describe_tree(const std::string &folder, const std::vector<std::string> &no_content = {});

// Makes a zip archive with the zip tool from (member name, bytes) pairs, in
// that order, each folder with an entry of its own before its first member;
// creates the archive's folder. False when zip fails.
bool make_zip(const std::string &archive, const std::vector<std::pair<std::string, std::string>> &members);

#endif
