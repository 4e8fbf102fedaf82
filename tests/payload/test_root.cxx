// The root layer's one promise, on a table of names through links that stay
// inside, links that lead out, "..", links to nothing and loops: what a name
// leads to is the same whether the system opens it beneath the root in one
// call or the layer walks it component by component.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "payload/file_ops.h"
#include "payload/root.h"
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

// Gives each test its own root/ with links of every kind and a folder outside/ beside it. Both
// paths end in a slash, because names are appended to them directly.
struct RootTest : ::testing::Test {
    // Must stay the first member: root and outside are built from it, and members are initialised
    // in the order of declaration.
    temp_dir dir;
    std::string root = dir / "root/";
    std::string outside = dir / "outside/";
    void SetUp() override { make_layout(); }
    // root/ with its links, and outside/ beside it.
    void make_layout()
    {
        // Removing both trees first lets a test call this again after it has changed them.
        // Otherwise symlink and mkfifo would fail with EEXIST on the names already there.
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
        };
        for (const auto &l : links) {
            // A null target means an absolute one, known only at run time: l2 leads to a inside
            // the root, so l2/b/file is a/b/file, and o2 leads to outside/.
            std::string target = l.target ? l.target
                                 : std::string(l.link) == "l2" ? std::string(real) + "/a"
                                                               : outside;
            ASSERT_EQ(symlink(target.c_str(), (root + l.link).c_str()), 0) << l.link;
        }
        // A blocking open of a FIFO for reading waits for a writer, and none ever comes here. The
        // read must therefore find out what the name is without getting stuck.
        ASSERT_EQ(mkfifo((root + "a/fifo").c_str(), 0644), 0);
    }
    // file_ops is shared by the whole program. Restoring it here also works when an ASSERT has
    // left the test early, so no later test inherits no_beneath.
    void TearDown() override { file_ops = real_file_ops; }
};

}  // namespace

TEST_F(RootTest, ReadsLeadWhereTheyShouldBothWays)
{
    struct {
        const char *name;
        int status;        // of root_read_file
        const char *bytes;  // when read
    } cases[] = {
        {"a/b/file", ROOT_OK, "inside\n"},
        {"l1/file", ROOT_OK, "inside\n"},
        {"l2/b/file", ROOT_OK, "inside\n"},
        {"a/up/file", ROOT_OK, "inside\n"},
        {"a/to_file", ROOT_OK, "inside\n"},
        {"a/b/../b/file", ROOT_OK, "inside\n"},
        {"a/out/file", ROOT_OUTSIDE, nullptr},
        {"o2/file", ROOT_OUTSIDE, nullptr},
        {"a/to_outside_file", ROOT_OUTSIDE, nullptr},
        {"../outside/file", ROOT_OUTSIDE, nullptr},
        {"a/../../outside/file", ROOT_OUTSIDE, nullptr},
        {"a/dangling", ROOT_MISSING, nullptr},
        {"a/b/none", ROOT_MISSING, nullptr},
        {"a/none/file", ROOT_MISSING, nullptr},
        {"a/b", ROOT_IS_FOLDER, nullptr},
        {"a/fifo", ROOT_NOT_REGULAR, nullptr},
        {"loop/file", ROOT_FAILED, nullptr},
        {"a/b/file/x", ROOT_FAILED, nullptr},
    };
    // Both rounds use the same expected values, so a status that differs between the single call
    // and the walk fails in one of them.
    for (bool one_call : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (one_call ? "" : ", walked"));
            file_ops.open_beneath = one_call ? real_file_ops.open_beneath : no_beneath;
            struct file_bytes read;
            EXPECT_EQ(root_read_file(root.c_str(), c.name, &read), c.status);
            if (c.bytes) {
                EXPECT_EQ(std::string((const char *)read.bytes, read.size), c.bytes);
            }
            // Runs after failed reads too, so it relies on root_read_file leaving something that
            // can be freed whatever status it returns.
            free_file_bytes(&read);
        }
    }
}

// A final link to a file inside is written through and stays. One that dangles or leads out is
// replaced by a regular file under the link's own name.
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
            write_step step;
            ASSERT_EQ(root_write_file(root.c_str(), c.name, "new\n", 4, 0, &step), ROOT_OK);
            EXPECT_EQ(read_file(root + c.lands), "new\n");
            struct stat st;
            // lstat looks at the link itself; stat would follow it and never report S_ISLNK.
            ASSERT_EQ(lstat((root + c.link).c_str(), &st), 0);
            EXPECT_EQ(S_ISLNK(st.st_mode), c.link_stays);
        }
        // The next round finds the links again.
        make_layout();
    }
    // Here the link that leads out is a folder in the middle of the name, not its last part. It is
    // not replaced: the write is refused.
    write_step step;
    EXPECT_EQ(root_write_file(root.c_str(), "a/out/file", "new\n", 4, 0, &step), ROOT_OUTSIDE);
    EXPECT_EQ(describe_tree(outside), outside_before);
}

// failed_at is the offset in the name where the failing level begins: "a/out/" has 6 characters,
// so for "a/out/new/" the level "new" is reported at 6.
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
        // No row expects 99, so a failure that leaves failed_at unset is noticed.
        size_t failed_at = 99;
        EXPECT_EQ(root_make_folders(root.c_str(), c.name, &failed_at), c.status);
        if (c.status != ROOT_OK) {
            EXPECT_EQ(failed_at, c.failed_at);
        }
    }
    EXPECT_TRUE(is_directory(root + "a/new/deeper/"));
    // This one was asked for as l1/new/, and l1 leads to a/b.
    EXPECT_TRUE(is_directory(root + "a/b/new/"));
    EXPECT_EQ(run_command("ls " + shell_quote(outside)), "file\n");
    size_t failed_at;
    EXPECT_EQ(root_make_folders((dir / "none/").c_str(), "x/", &failed_at), ROOT_NO_ROOT);
}
#endif
