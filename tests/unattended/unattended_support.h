// What the tests of the unattended install share: sample folders as an
// earlier install left them, snapshots, and the real program run with a clean
// environment of its own.
#ifndef ZW_TESTS_UNATTENDED_SUPPORT_H
#define ZW_TESTS_UNATTENDED_SUPPORT_H

#include <string>
#include <vector>

#include "test_support.h"

// The entry's bytes, or a text that no file holds when there is no entry.
std::string bytes_of(const std::string &name);
// A sample Arduino folder of the release, as an earlier install left it: most
// classes of the archive stale, some missing, and a board list that holds
// another maker's boards beside old Zorvik lines.
void make_old_install(const std::string &folder, const std::string &tag);
// One line per path below a folder: path, type, and for files size and checksum.
std::string snapshot(const std::string &folder);
// The archive's members in their order, and the members themselves unpacked.
std::string archive_members(const std::string &jar, const std::string &into);
// The lines of a text, without their line breaks.
std::vector<std::string> lines_of(const std::string &text);
// The optional libraries in the order the library page lists them.
std::vector<std::string> optional_libraries(void);

struct run_result {
    int status;
    std::string out, err;
};

// Runs a program with a clean environment of its own (HOME and TMPDIR in
// env, no DISPLAY), so that a command line that is not ours cannot open a
// window; its status and what it printed on each stream.
run_result run_program(const std::string &program, const std::vector<std::string> &args, const temp_dir &env);

struct program_env {
    temp_dir dir;
    program_env();
    run_result run(const std::vector<std::string> &args, const char *program = PROGRAM)
    {
        return run_program(program, args, dir);
    }
};

#endif
