// The root layer's one promise, on a table of names through links that stay
// inside, links that lead out, "..", links to nothing and loops: what a name
// leads to is the same whether the system opens it beneath the root in one
// call or the layer walks it component by component; looking only, a link
// that leads out is read as the system reads it.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "lock_holder.h"
#include "opened_root.h"
#include "files/file_ops.h"
#include "files/root.h"
#include "test_support.h"

#if !defined(_WIN32)
namespace {

// Takes the place of the one-call open in file_ops. It fails with ENOSYS, the error of a system
// call that the kernel does not have, so the walk by components is reached even on a system that
// has the call.
fs_handle no_beneath(fs_handle, const char *, open_as)
{
    errno = ENOSYS;
    return NO_HANDLE;
}

struct RootTest : ::testing::Test {
    temp_dir dir;
    std::string root = dir / "root/";
    std::string outside = dir / "outside/";
    void SetUp() override { make_layout(); }
    // root/ with its links, and outside/ beside it.
    void make_layout()
    {
        run_command("rm -rf " + shell_quote(root) + " " + shell_quote(outside));
        make_tree(root + "a/b/");
        make_tree(outside);
        write_file(root + "a/b/file", "inside\n");
        write_file(outside + "file", "outside\n");
        char real[4096];
        ASSERT_TRUE(realpath(root.c_str(), real));
        const struct {
            const char *link, *target;
        } links[] = {
            {"l1", "a/b"},                                   // inside, relative
            {"l2", nullptr},                                 // inside, absolute (below)
            {"a/up", "../a/b"},                              // inside, through ".."
            {"a/out", "../../outside"},                      // out, relative
            {"o2", nullptr},                                 // out, absolute (below)
            {"a/dangling", "nothing"},                       // to nothing
            {"a/to_file", "b/file"},                         // a file inside
            {"a/to_outside_file", "../../outside/file"},     // a file outside
            {"loop", "loop"},                                // itself
            {"a/b/up_b", "../b"},                            // inside, back where it is
        };
        for (const auto &l : links) {
            std::string target = l.target ? l.target
                                 : std::string(l.link) == "l2" ? std::string(real) + "/a"
                                                               : outside;
            ASSERT_EQ(symlink(target.c_str(), (root + l.link).c_str()), 0) << l.link;
        }
        ASSERT_EQ(mkfifo((root + "a/fifo").c_str(), 0644), 0);
        ASSERT_EQ(mkfifo((outside + "fifo").c_str(), 0644), 0);
    }
    void TearDown() override { file_ops = real_file_ops; }
};

}  // namespace

TEST_F(RootTest, ReadsLeadWhereTheyShouldBothWays)
{
    struct {
        const char *name;
        int status;         // of root_read_file
        const char *bytes;  // when read
        int kind;           // of root_stat, looking outside too
    } cases[] = {
        {"a/b/file", ROOT_OK, "inside\n", KIND_FILE},
        {"l1/file", ROOT_OK, "inside\n", KIND_FILE},
        {"l2/b/file", ROOT_OK, "inside\n", KIND_FILE},
        {"a/up/file", ROOT_OK, "inside\n", KIND_FILE},
        {"a/to_file", ROOT_OK, "inside\n", KIND_FILE},
        {"a/b/../b/file", ROOT_OK, "inside\n", KIND_FILE},
        {"a/out/file", ROOT_OUTSIDE, nullptr, KIND_FILE},
        {"o2/file", ROOT_OUTSIDE, nullptr, KIND_FILE},
        {"a/to_outside_file", ROOT_OUTSIDE, nullptr, KIND_FILE},
        {"../outside/file", ROOT_OUTSIDE, nullptr, KIND_FILE},
        {"a/../../outside/file", ROOT_OUTSIDE, nullptr, KIND_FILE},
        {"a/out/fifo", ROOT_OUTSIDE, nullptr, KIND_OTHER},
        {"a/out", ROOT_OUTSIDE, nullptr, KIND_FOLDER},
        {"a/dangling", ROOT_MISSING, nullptr, KIND_NONE},
        {"a/b/none", ROOT_MISSING, nullptr, KIND_NONE},
        {"a/none/file", ROOT_MISSING, nullptr, KIND_NONE},
        {"a/b", ROOT_IS_FOLDER, nullptr, KIND_FOLDER},
        {"a/fifo", ROOT_NOT_REGULAR, nullptr, KIND_OTHER},
        {"loop/file", ROOT_FAILED, nullptr, -1},
        {"a/b/file/x", ROOT_FAILED, nullptr, -1},
    };
    for (bool one_call : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (one_call ? "" : ", walked"));
            file_ops.open_beneath = one_call ? real_file_ops.open_beneath : no_beneath;
            opened_root r(root, ROOT_TO_LOOK);
            struct file_bytes read;
            EXPECT_EQ(root_read_file(r, c.name, &read), c.status);
            if (c.bytes) {
                EXPECT_EQ(std::string((const char *)read.bytes, read.size), c.bytes);
                EXPECT_EQ(read.state.size, strlen(c.bytes));
            }
            free_file_bytes(&read);
            // Looking (as recognition does), a link that leads out is read as the system reads it.
            struct file_state state;
            int looked = root_stat(r, c.name, LOOK_OUTSIDE, &state);
            EXPECT_EQ(looked == ROOT_OK ? state.kind : -1, c.kind);
            EXPECT_EQ(root_file_opens(r, c.name, LOOK_OUTSIDE), c.kind == KIND_FILE);
        }
    }
}

TEST_F(RootTest, WritesFollowLinksInsideAndReplaceTheOthers)
{
    struct {
        const char *name;
        const char *lands;  // below root, where the bytes are afterwards
        const char *link;   // the link on the way
        bool link_stays;
    } cases[] = {
        {"a/to_file", "a/b/file", "a/to_file", true},
        {"l1/file", "a/b/file", "l1", true},
        {"a/dangling", "a/dangling", "a/dangling", false},
        {"a/to_outside_file", "a/to_outside_file", "a/to_outside_file", false},
    };
    const std::string outside_before = describe_tree(outside);
    for (bool one_call : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (one_call ? "" : ", walked"));
            file_ops.open_beneath = one_call ? real_file_ops.open_beneath : no_beneath;
            struct write_outcome outcome;
            ASSERT_EQ(root_write_file(opened_root(root), c.name, "new\n", 4, WRITE_STATE, nullptr, &outcome), ROOT_OK);
            EXPECT_EQ(read_file(root + c.lands), "new\n");
            struct stat st;
            ASSERT_EQ(lstat((root + c.link).c_str(), &st), 0);
            EXPECT_EQ(S_ISLNK(st.st_mode), c.link_stays);
            ASSERT_EQ(stat((root + c.lands).c_str(), &st), 0);
            EXPECT_EQ(outcome.made.id, (uint64_t)st.st_ino);
        }
        // The next round finds the links again.
        make_layout();
    }
    struct write_outcome outcome;
    EXPECT_EQ(root_write_file(opened_root(root), "a/out/file", "new\n", 4, 0, nullptr, &outcome), ROOT_OUTSIDE);
    EXPECT_EQ(describe_tree(outside), outside_before);
    // A root opened to look changes nothing.
    EXPECT_EQ(root_write_file(opened_root(root, ROOT_TO_LOOK), "a/new", "new\n", 4, 0, nullptr, &outcome),
              ROOT_FAILED);
    EXPECT_FALSE(file_exists(root + "a/new"));
}

TEST_F(RootTest, FoldersAreMadeOnlyInside)
{
    struct {
        const char *name;
        int status;
        size_t failed_at;  // the level that failed
    } cases[] = {
        {"a/new/deeper/", ROOT_OK, 0},
        {"l1/new/", ROOT_OK, 0},
        {"a/out/new/", ROOT_OUTSIDE, 6},
        {"a/dangling/new/", ROOT_FAILED, 11},  // never made through a link
        {"a/b/file/new/", ROOT_FAILED, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        size_t failed_at = 99;
        EXPECT_EQ(root_make_folders(opened_root(root), c.name, &failed_at), c.status);
        if (c.status != ROOT_OK) {
            EXPECT_EQ(failed_at, c.failed_at);
        }
    }
    EXPECT_TRUE(is_directory(root + "a/new/deeper/"));
    EXPECT_TRUE(is_directory(root + "a/b/new/"));
    EXPECT_EQ(run_command("ls " + shell_quote(outside)), "fifo\nfile\n");
    struct root *none = nullptr;
    EXPECT_EQ(root_open((dir / "none/").c_str(), ROOT_TO_WRITE, &none), ROOT_NO_ROOT);
    EXPECT_EQ(none, nullptr);
}

// One root for many names, as a run uses it: a folder that the system found
// in one call through a link is kept by its name, and a ".." met later below
// it still climbs from where the link leads, not from the link's own folder.
TEST_F(RootTest, ParentStepsBelowAFolderFoundThroughALink)
{
    opened_root r(root, ROOT_TO_LOOK);
    for (const char *name : {"l1/file", "l1/up_b/file", "l1/up_b/up_b/file", "a/b/up_b/file"}) {
        SCOPED_TRACE(name);
        struct file_bytes read;
        EXPECT_EQ(root_read_file(r, name, &read), ROOT_OK);
        EXPECT_EQ(std::string((const char *)read.bytes, read.size), "inside\n");
        free_file_bytes(&read);
    }
}

// A new file takes the permission bits of the file that was read (never its
// set-uid, set-gid or sticky bit), and replaces only that file.
TEST_F(RootTest, NewFileTakesTheReadFilesAttributesAndReplacesOnlyIt)
{
    const std::string file = root + "a/b/file";
    ASSERT_EQ(chmod(file.c_str(), 07754), 0);
    opened_root r(root);
    struct file_bytes read;
    ASSERT_EQ(root_read_file(r, "a/b/file", &read), ROOT_OK);
    EXPECT_EQ(read.state.mode, 07754u);
    struct write_outcome outcome;
    ASSERT_EQ(root_write_file(r, "a/b/file", "new\n", 4, 0, &read.state, &outcome), ROOT_OK);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0754u);
    EXPECT_EQ(read_file(file), "new\n");

    // Another file took the name since it was read: nothing is written.
    free_file_bytes(&read);
    ASSERT_EQ(root_read_file(r, "a/b/file", &read), ROOT_OK);
    ASSERT_EQ(rename((root + "a/b/file").c_str(), (root + "a/b/moved").c_str()), 0);
    write_file(file, "someone else's\n");
    EXPECT_EQ(root_write_file(r, "a/b/file", "newer\n", 6, 0, &read.state, &outcome), ROOT_CHANGED);
    EXPECT_EQ(read_file(file), "someone else's\n");
    EXPECT_EQ(run_command("ls " + shell_quote(root + "a/b")), "file\nmoved\nup_b\n");
    free_file_bytes(&read);
}

// The root is the folder it opened, whatever takes its name later.
TEST_F(RootTest, RootIsTheFolderItOpened)
{
    opened_root r(root);
    ASSERT_TRUE(r);
    EXPECT_TRUE(root_is_at(r, root.c_str()));
    ASSERT_EQ(rename(root.c_str(), (dir / "moved").c_str()), 0);
    make_tree(root);
    EXPECT_FALSE(root_is_at(r, root.c_str()));
    EXPECT_TRUE(root_is_at(r, (dir / "moved/").c_str()));
    struct write_outcome outcome;
    ASSERT_EQ(root_write_file(r, "a/b/new", "new\n", 4, 0, nullptr, &outcome), ROOT_OK);
    EXPECT_EQ(read_file(dir / "moved/a/b/new"), "new\n");
    EXPECT_FALSE(file_exists(root + "a/b/new"));
    struct stat st;
    ASSERT_EQ(stat((dir / "moved").c_str(), &st), 0);
    EXPECT_EQ(root_identity_of(r).id, (uint64_t)st.st_ino);
    EXPECT_EQ(std::string(root_path(r)), root);
}
// The lock of a root: one holder at a time, across processes and within
// one; a real flock of the folder, which the system lets go when its holder
// dies; a root opened only to look takes none.
TEST_F(RootTest, OneRunAtATimeHoldsTheLock)
{
    {
        opened_root first(root), second(root), looking(root, ROOT_TO_LOOK);
        EXPECT_EQ(root_lock(first), ROOT_OK);
        EXPECT_EQ(root_lock(first), ROOT_OK) << "taken again by its holder";
        EXPECT_EQ(root_lock(second), ROOT_BUSY);
        EXPECT_EQ(root_lock(looking), ROOT_FAILED);
        // Another program's flock of the folder sees it held.
        int status = -1;
        run_command("flock -n " + shell_quote(root) + " true", &status);
        EXPECT_NE(status, 0);
        first.close();
        EXPECT_EQ(root_lock(second), ROOT_OK);
    }
    // A holder that dies lets go.
    lock_holder holder;
    ASSERT_NO_FATAL_FAILURE(holder.start(root));
    {
        opened_root other(root);
        EXPECT_EQ(root_lock(other), ROOT_BUSY);
    }
    holder.end();
    opened_root after(root);
    EXPECT_EQ(root_lock(after), ROOT_OK);
}

// Folders go only when empty and no link; the leftovers of one name go and
// nothing else; a copy takes another file's attributes.
TEST_F(RootTest, FoldersLeftoversAndCopies)
{
    make_tree(root + "gone/inner/");
    make_tree(root + "full/");
    write_file(root + "full/file", "stays\n");
    write_file(root + "full/file.zw~Ab12Cd", "a killed run's\n");
    write_file(root + "full/other.zw~Ab12Cd", "another name's\n");
    write_file(root + "full/file.zw~lookalike", "the user's\n");
    make_tree(root + "full/made.zw~Xy34Zw/");
    opened_root r(root);
    // Held in the folder cache first, as a walk through it leaves it.
    struct file_state state;
    ASSERT_EQ(root_stat(r, "gone/inner/x", 0, &state), ROOT_OK);
    EXPECT_EQ(root_remove_folder(r, "gone/"), ROOT_FAILED);
    EXPECT_EQ(errno, ENOTEMPTY);
    EXPECT_EQ(root_remove_folder(r, "gone/inner/"), ROOT_OK);
    EXPECT_EQ(root_remove_folder(r, "gone"), ROOT_OK);
    EXPECT_FALSE(is_directory(root + "gone"));
    EXPECT_EQ(root_remove_folder(r, "gone/"), ROOT_MISSING);
    EXPECT_EQ(root_remove_folder(r, "l1"), ROOT_CHANGED) << "a link to a folder stays";
    EXPECT_TRUE(is_directory(root + "a/b"));
    EXPECT_EQ(root_remove_folder(r, "a/out/"), ROOT_CHANGED);

    EXPECT_EQ(root_remove_leftovers(r, "full/file"), ROOT_OK);
    EXPECT_EQ(root_remove_leftovers(r, "full/made/"), ROOT_OK);
    EXPECT_EQ(run_command("ls -A " + shell_quote(root + "full")), "file\nfile.zw~lookalike\nother.zw~Ab12Cd\n");
    EXPECT_EQ(root_temporary_base("file.zw~Ab12Cd"), 4u);
    EXPECT_EQ(root_temporary_base("file.zw~lookalike"), 0u);

    ASSERT_EQ(chmod((root + "full/file").c_str(), 0640), 0);
    struct file_bytes read;
    ASSERT_EQ(root_read_file(r, "full/file", &read), ROOT_OK);
    struct write_outcome outcome;
    ASSERT_EQ(root_write_file_like(r, "a/copy", read.bytes, read.size, 0, &read.state, &outcome), ROOT_OK);
    free_file_bytes(&read);
    struct stat st;
    ASSERT_EQ(stat((root + "a/copy").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(root + "a/copy"), "stays\n");
}
#endif
