// Files that another program holds, as Windows refuses them (a sharing or
// lock violation, which its file calls give as EBUSY), here through the
// swappable file calls: a change is tried again with growing pauses for 5 s
// and then fails with the step's message and a sentence that the file is in
// use, by whom where the system can tell; a read fails so at once; every file
// stays old or new; recognition that cannot read the class archive says so.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/library_selection.h"
#include "install/unattended.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "files/in_use.h"
#include "files/root.h"
#include "test_support.h"

namespace {

// The libraries of every run of the test: none.
library_selection libraries;

enum held_call { HELD_RENAME, HELD_EXCHANGE, HELD_LINK, HELD_REMOVE, HELD_UPDATE, HELD_READ };

// The file that another program holds: the call that it refuses, on the
// name in a folder whose path ends in folder, so many times (-1: always).
struct holder {
    held_call call;
    std::string folder, name;
    int times;
    int refused;  // how many it refused
    bool on(held_call c, fs_handle in, const char *n)
    {
        if (c != call || name != n || (times >= 0 && refused >= times))
            return false;
        char link[64], path[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", (int)in);
        ssize_t length = readlink(link, path, sizeof path - 1);
        std::string at = length > 0 ? std::string(path, (size_t)length) : "";
        if (at.size() < folder.size() || at.compare(at.size() - folder.size(), folder.size(), folder) != 0)
            return false;
        refused++;
        errno = EBUSY;
        return true;
    }
};
holder held;
std::vector<unsigned> pauses;
// False: a system that swaps no two names (Windows), where a second name keeps the old file.
bool swaps_names = true;

int held_rename(fs_handle folder, const char *from, const char *to, bool replace)
{
    return held.on(HELD_RENAME, folder, to) ? -1 : real_file_ops.rename_at(folder, from, to, replace);
}
int held_exchange(fs_handle folder, const char *a, const char *b)
{
    if (!swaps_names) {
        errno = ENOSYS;
        return -1;
    }
    return held.on(HELD_EXCHANGE, folder, a) || held.on(HELD_EXCHANGE, folder, b)
               ? -1
               : real_file_ops.exchange_at(folder, a, b);
}
int held_link(fs_handle folder, const char *from, const char *to)
{
    return held.on(HELD_LINK, folder, from) ? -1 : real_file_ops.link_at(folder, from, to);
}
int held_remove(fs_handle folder, const char *name)
{
    return held.on(HELD_REMOVE, folder, name) ? -1 : real_file_ops.remove_at(folder, name);
}
fs_handle held_open(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    bool refused = (how == OPEN_UPDATE && held.on(HELD_UPDATE, folder, name)) ||
                   (how == OPEN_READ && held.on(HELD_READ, folder, name));
    return refused ? NO_HANDLE : real_file_ops.open_at(folder, name, how, mode);
}
void recorded_pause(unsigned milliseconds)
{
    pauses.push_back(milliseconds);
}

// Who holds the file, as the system would tell it: the programs of the case,
// and the path it was asked about.
std::string holders, asked_about;
int told_holders(const char *path, char *out, size_t size)
{
    asked_about = path;
    snprintf(out, size, "%s", holders.c_str());
    return holders.empty() ? 0 : (int)std::count(holders.begin(), holders.end(), ';') + 1;
}

void hold(held_call call, const std::string &folder, const std::string &name, int times, bool swaps = true)
{
    held = {call, folder, name, times, 0};
    pauses.clear();
    swaps_names = swaps;
    file_ops.rename_at = held_rename;
    file_ops.exchange_at = held_exchange;
    file_ops.link_at = held_link;
    file_ops.remove_at = held_remove;
    file_ops.open_at = held_open;
}

unsigned waited_total(const std::vector<unsigned> &each)
{
    return std::accumulate(each.begin(), each.end(), 0u);
}

std::string real_path(const std::string &path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? real : path;
}

struct InUse : ::testing::Test {
    void SetUp() override
    {
        in_use_pause = recorded_pause;
        programs_holding = told_holders;
        holders.clear();
        asked_about.clear();
    }
    void TearDown() override
    {
        file_ops = real_file_ops;
        in_use_pause = saved_pause;
        programs_holding = saved_holders;
    }
    void (*saved_pause)(unsigned) = in_use_pause;
    int (*saved_holders)(const char *, char *, size_t) = programs_holding;
};

// What one call of the unattended install printed.
struct printed {
    int status;
    std::string out, err;
};
printed captured(const temp_dir &work, const std::function<int()> &call)
{
    fflush(stdout);
    fflush(stderr);
    int out = dup(1), err = dup(2);
    dup2(open((work / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open((work / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    int status = call();
    fflush(stdout);
    fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    return {status, read_file(work / "out"), read_file(work / "err")};
}

std::string entry_bytes(const char *name)
{
    int index = find_payload_entry(name);
    return index < 0 ? "" : std::string((const char *)payload_data[index], payload_sizes[index]);
}

// Our new files beside the folder's files: the file's name, ".zw~" and six letters.
std::string leftovers(const std::string &folder)
{
    return run_command("cd " + shell_quote(folder) + " && find . -name '*.zw~*'");
}

}  // namespace

// Each change that another program's hold refuses is tried again, after
// pauses that grow from 10 ms to 250 ms, 5 s in all, and succeeds once the
// hold ends; a hold that does not end fails the call with EBUSY, the file as
// it was and no new file left beside it. A read is not tried again, and a
// refusal of another kind is not either.
TEST_F(InUse, AChangeIsTriedAgainForFiveSecondsAndAReadNot)
{
    const std::vector<unsigned> all_pauses = {10,  20,  40,  80,  160, 250, 250, 250, 250, 250, 250, 250,
                                              250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 190};
    enum act_of { WRITE, WRITE_KEEPING_OLD, REWRITE, EXCHANGE, REMOVE, READ };
    const struct {
        const char *name;
        act_of act;
        held_call call;
        int times;
        bool succeeds;
        std::vector<unsigned> pauses;
        bool swaps = true;  // false: the old file is kept through a second name and a replace
    } cases[] = {
        {"a replace, held for 3 tries", WRITE, HELD_RENAME, 3, true, {10, 20, 40}},
        {"a replace, held throughout", WRITE, HELD_RENAME, -1, false, all_pauses},
        {"a replace that keeps the old file, held for 6 tries", WRITE_KEEPING_OLD, HELD_EXCHANGE, 6, true,
         {10, 20, 40, 80, 160, 250}},
        {"a replace that keeps the old file, held throughout", WRITE_KEEPING_OLD, HELD_EXCHANGE, -1, false,
         all_pauses},
        {"a write in place, held for 1 try", REWRITE, HELD_UPDATE, 1, true, {10}},
        {"a write in place, held throughout", REWRITE, HELD_UPDATE, -1, false, all_pauses},
        {"a swap of names, held for 2 tries", EXCHANGE, HELD_EXCHANGE, 2, true, {10, 20}},
        {"a swap of names, held throughout", EXCHANGE, HELD_EXCHANGE, -1, false, all_pauses},
        {"a swap through a second name, its link held for 4 tries", EXCHANGE, HELD_LINK, 4, true,
         {10, 20, 40, 80}, false},
        {"a swap through a second name, its link held throughout", EXCHANGE, HELD_LINK, -1, false, all_pauses,
         false},
        {"a swap through a second name, its replace held for 3 tries", EXCHANGE, HELD_RENAME, 3, true,
         {10, 20, 40}, false},
        {"a swap through a second name, its replace held throughout", EXCHANGE, HELD_RENAME, -1, false,
         all_pauses, false},
        {"a replace that keeps the old file through a second name, held for 2 tries", WRITE_KEEPING_OLD,
         HELD_RENAME, 2, true, {10, 20}, false},
        {"a remove, held for 24 tries", REMOVE, HELD_REMOVE, 24, true, all_pauses},
        {"a remove, held for 25 tries", REMOVE, HELD_REMOVE, 25, false, all_pauses},
        {"a read, held once", READ, HELD_READ, 1, false, {}},
    };
    ASSERT_EQ(waited_total(all_pauses), 5000u);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        make_tree(dir / "sub/");
        write_file(dir / "sub/file", "old\n");
        write_file(dir / "sub/other", "other\n");
        opened_root root(dir.path());
        struct file_bytes was;
        ASSERT_EQ(root_read_file(root, "sub/file", &was), ROOT_OK);
        hold(c.call, "/sub", "file", c.times, c.swaps);
        int status = ROOT_FAILED;
        struct write_outcome outcome;
        write_step step;
        switch (c.act) {
        case WRITE:
            status = root_write_file(root, "sub/file", "new\n", 4, 0, NULL, &outcome);
            break;
        case WRITE_KEEPING_OLD:
            status = root_write_file(root, "sub/file", "new\n", 4, WRITE_KEEP_OLD, &was.state, &outcome);
            break;
        case REWRITE:
            status = root_rewrite_file(root, "sub/file", &was.state, "new\n", 0, 4, 0, &step);
            break;
        case EXCHANGE: {
            char kept[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1];
            status = root_swap_in(root, "sub/other", "sub/file", &was.state, 0, kept);
            break;
        }
        case REMOVE:
            status = root_remove_file(root, "sub/file", NULL);
            break;
        case READ: {
            struct file_bytes read;
            status = root_read_file(root, "sub/file", &read);
            free_file_bytes(&read);
            break;
        }
        }
        int error = errno;
        free_file_bytes(&was);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(held.refused, c.times < 0 ? (int)c.pauses.size() + 1 : c.times);
        if (c.succeeds) {
            EXPECT_EQ(status, ROOT_OK);
            EXPECT_EQ(root_in_use(), nullptr);
            std::string now = file_exists(dir / "sub/file") ? read_file(dir / "sub/file") : "(none)";
            EXPECT_EQ(now, c.act == REMOVE ? "(none)" : c.act == EXCHANGE ? "other\n" : "new\n");
        } else {
            EXPECT_EQ(status, ROOT_FAILED);
            EXPECT_EQ(error, EBUSY);
            ASSERT_NE(root_in_use(), nullptr);
            EXPECT_EQ(std::string(root_in_use()), real_path(dir / "sub") + "/file");
            EXPECT_EQ(read_file(dir / "sub/file"), "old\n");
            EXPECT_EQ(read_file(dir / "sub/other"), "other\n");
            EXPECT_EQ(leftovers(dir.path()), "");
            // The next call starts afresh.
            struct file_state state;
            EXPECT_EQ(root_stat(root, "sub/file", 0, &state), ROOT_OK);
            EXPECT_EQ(root_in_use(), nullptr);
        }
        file_ops = real_file_ops;
    }

    // A refusal for another reason than a hold fails at once, and says no hold.
    temp_dir dir;
    write_file(dir / "file", "old\n");
    opened_root root(dir.path());
    pauses.clear();
    file_ops.rename_at = [](fs_handle, const char *, const char *, bool) {
        errno = EACCES;
        return -1;
    };
    struct write_outcome outcome;
    EXPECT_EQ(root_write_file(root, "file", "new\n", 4, 0, NULL, &outcome), ROOT_FAILED);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(root_in_use(), nullptr);
}

// The install of the shipped payload into a sample Arduino 0022 folder with
// one file held: a hold that ends within the tries costs the install nothing
// but the wait; one that does not end fails the install with the step's
// message and the sentence that the file is in use, which names who holds it
// where the system can tell; every file stays old or new, and a second run
// mends the folder. Recognition that cannot read the class archive says that
// it is in use, and writes nothing.
TEST_F(InUse, TheInstallWaitsForAFileOrSaysThatItIsInUse)
{
    const char *sentence = "The file is in use by another program; close it and run the installer again.";
    const struct {
        const char *name;
        held_call call;
        const char *folder, *file;
        int times;
        const char *holders;
        // The start of what the install prints on standard error; "" for success.
        std::string error;
    } cases[] = {
        {"the keyword list, held for 3 tries", HELD_RENAME, "/lib", "keywords.txt", 3, "", ""},
        {"the keyword list, held throughout", HELD_RENAME, "/lib", "keywords.txt", -1, "",
         std::string("ERROR !!!\nUnable to write file \"lib/keywords.txt\". ") + sentence + "\n\n"},
        {"the keyword list, held throughout by a program the system names", HELD_RENAME, "/lib", "keywords.txt", -1,
         "Arduino IDE, process 1234",
         "ERROR !!!\nUnable to write file \"lib/keywords.txt\". The file is in use by another program (Arduino "
         "IDE, process 1234); close it and run the installer again.\n\n"},
        {"the keyword list, held throughout by two programs", HELD_RENAME, "/lib", "keywords.txt", -1,
         "Arduino IDE, process 1234; Scanner, process 99",
         "ERROR !!!\nUnable to write file \"lib/keywords.txt\". The file is in use by other programs (Arduino "
         "IDE, process 1234; Scanner, process 99); close them and run the installer again.\n\n"},
        {"the archive at its first commit, held for 5 tries", HELD_RENAME, "/lib", "pde.jar", 5, "", ""},
        {"the archive at its first commit, held throughout", HELD_RENAME, "/lib", "pde.jar", -1, "",
         std::string("ERROR !!!\nUnable to write changes to \"lib/pde.jar\", replacing object "
                     "\"processing/app/Base$1.class\". ") +
             sentence + "\n\n"},
        {"the archive at its later commits, held for 8 tries", HELD_EXCHANGE, "/lib", "pde.jar", 8, "", ""},
        {"the archive at a later commit, held throughout", HELD_EXCHANGE, "/lib", "pde.jar", -1, "",
         std::string("ERROR !!!\nUnable to write changes to \"lib/pde.jar\", replacing object ") },
        {"the board list, held from reading", HELD_READ, "/hardware/zorvik", "boards.txt", 1, "",
         std::string("ERROR !!!\nUnable to read \"hardware/zorvik/boards.txt\". ") + sentence + "\n\n"},
    };
    temp_dir samples;
    const std::string sample = samples / "arduino/";
    int made = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(sample) + " >/dev/null", &made);
    ASSERT_EQ(made, 0);
    // A board list of ours from an earlier install, with another maker's boards.
    make_tree(sample + "hardware/zorvik/");
    write_file(sample + "hardware/zorvik/boards.txt", "other.name=Other Board\nzorvik_old.name=Old Zorvik\n");
    const std::string keywords = read_file(sample + "lib/keywords.txt");
    select_no_libraries(&libraries);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir work;
        const std::string folder = work / "arduino/";
        run_command("cp -r " + shell_quote(sample) + " " + shell_quote(work / "arduino"));
        const std::string jar = read_file(folder + "lib/pde.jar");
        holders = c.holders;
        asked_about.clear();
        hold(c.call, c.folder, c.file, c.times);
        printed p = captured(work, [&] { return unattended_install(folder.c_str(), &libraries, DRIVER_SKIP, OUTPUT_LINES); });
        const int refused = held.refused;
        file_ops = real_file_ops;
        EXPECT_GT(refused, 0) << "the hold was never met";
        if (c.error.empty()) {
            EXPECT_EQ(p.status, 0) << p.err;
            EXPECT_EQ(p.err, "");
            EXPECT_EQ(refused, c.times);
            EXPECT_EQ(pauses.size(), (size_t)c.times);
        } else {
            EXPECT_EQ(p.status, RUN_FAILED);
            EXPECT_EQ(p.err.compare(0, c.error.size(), c.error), 0) << p.err;
            EXPECT_NE(p.err.find("; close "), std::string::npos) << p.err;
            EXPECT_EQ(waited_total(pauses), c.call == HELD_READ ? 0u : 5000u);
            if (c.holders[0]) {
                EXPECT_EQ(asked_about, real_path(folder + "lib") + "/keywords.txt");
            }
            // Nothing half-written: the file whose step failed is as it was,
            // no new file of ours is left beside it, and no line says it was written.
            if (std::string(c.file) == "keywords.txt") {
                EXPECT_EQ(read_file(folder + "lib/keywords.txt"), keywords);
                EXPECT_EQ(p.out.find("keywords.txt -> lib/"), std::string::npos) << p.out;
            }
            if (std::string(c.file) == "pde.jar" && c.call == HELD_RENAME) {
                EXPECT_EQ(read_file(folder + "lib/pde.jar"), jar);
            }
            int tested = -1;
            run_command("unzip -tq " + shell_quote(folder + "lib/pde.jar") + " >/dev/null", &tested);
            EXPECT_EQ(tested, 0);
            EXPECT_EQ(leftovers(folder + "lib"), "");
            // Once the hold ends, a second run mends it.
            printed again =
                captured(work, [&] { return unattended_install(folder.c_str(), &libraries, DRIVER_SKIP, OUTPUT_QUIET); });
            EXPECT_EQ(again.status, 0) << again.err;
        }
        printed verified = captured(work, [&] { return unattended_verify(folder.c_str(), &libraries); });
        EXPECT_EQ(verified.status, 0) << verified.out;
        EXPECT_EQ(read_file(folder + "lib/keywords.txt"), entry_bytes("0022/keywords.txt"));
    }

    // The class archive held from reading: the folder is not recognised, and
    // the refusal says why instead of calling it no Arduino folder.
    temp_dir work;
    const std::string folder = work / "arduino/";
    run_command("cp -r " + shell_quote(sample) + " " + shell_quote(work / "arduino"));
    const std::string before = run_command("cd " + shell_quote(folder) + " && find . -type f | sort | xargs cksum");
    hold(HELD_READ, "/lib", "pde.jar", -1);
    for (int (*call)(const char *, const library_selection *, struct run_log *) : {unattended_verify, unattended_list}) {
        printed p = captured(work, [&] { return call(folder.c_str(), &libraries, nullptr); });
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.err, "Unable to open file \"lib/pde.jar\" in \"" + folder +
                             "\" to recognise its Arduino release. " + sentence + "\n");
        EXPECT_EQ(p.out, "");
    }
    printed p = captured(work, [&] { return unattended_install(folder.c_str(), &libraries, DRIVER_SKIP, OUTPUT_LINES); });
    EXPECT_EQ(p.status, RUN_FAILED);
    EXPECT_EQ(p.err.find("is not an Arduino"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("\"lib/pde.jar\""), std::string::npos) << p.err;
    EXPECT_TRUE(pauses.empty());
    file_ops = real_file_ops;
    EXPECT_EQ(run_command("cd " + shell_quote(folder) + " && find . -type f | sort | xargs cksum"), before);
    // Another folder without a release is still no Arduino folder.
    temp_dir empty;
    p = captured(work, [&] { return unattended_install(empty.c_str(), &libraries, DRIVER_SKIP, OUTPUT_LINES); });
    EXPECT_NE(p.err.find("is not an Arduino"), std::string::npos) << p.err;
}
