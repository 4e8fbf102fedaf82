#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

// Restores the real file calls after a test that swapped one.
struct WriterTest : ::testing::Test {
    temp_dir dir;
    void TearDown() override { file_ops = real_file_ops; }
    static int entry(const char *name) { return find_payload_entry(name); }
};

std::vector<std::string> made_dirs;
int recording_make_dir(const char *path)
{
    made_dirs.push_back(path);
    return real_file_ops.make_dir(path);
}

}  // namespace

TEST_F(WriterTest, WritesIntoTheRootWithoutMakingFolders)
{
    made_dirs.clear();
    file_ops.make_dir = recording_make_dir;
    ASSERT_EQ(write_payload_entry(dir.c_str(), "", "zorvik.exe", entry("zorvik.exe")), 0);
    EXPECT_TRUE(made_dirs.empty());
    EXPECT_EQ(read_file(dir / "zorvik.exe"), std::string("MZ\x90\x00tool bytes", 14));
}

TEST_F(WriterTest, MakesMissingLevelsFromTheOutsideIn)
{
    made_dirs.clear();
    file_ops.make_dir = recording_make_dir;
    make_tree(dir / "hardware/");  // an existing level is left alone
    ASSERT_EQ(write_payload_entry(dir.c_str(), "hardware/zorvik/cores/", "dir/sub/file name.txt",
                                  entry("dir/sub/file name.txt")),
              0);
    std::vector<std::string> expected = {
        dir / "hardware/zorvik/",
        dir / "hardware/zorvik/cores/",
        dir / "hardware/zorvik/cores/dir/",
        dir / "hardware/zorvik/cores/dir/sub/",
    };
    EXPECT_EQ(made_dirs, expected);
    EXPECT_EQ(read_file(dir / "hardware/zorvik/cores/dir/sub/file name.txt"), "a blank in the name\n");
}

TEST_F(WriterTest, ZeroSizeEntryMakesAnEmptyFileAndAnExistingFileIsOverwritten)
{
    write_file(dir / "empty.txt", "old content");
    ASSERT_EQ(write_payload_entry(dir.c_str(), "", "empty.txt", entry("empty.txt")), 0);
    EXPECT_TRUE(file_exists(dir / "empty.txt"));
    EXPECT_EQ(read_file(dir / "empty.txt"), "");
}

TEST_F(WriterTest, MissingRootFailsBeforeAnythingIsMade)
{
    std::string root = dir / "nowhere/";
    EXPECT_EQ(write_payload_entry(root.c_str(), "lib/", "a/text.txt", entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()), "Directory \"" + root + "\" does not exist!");
    EXPECT_FALSE(is_directory(root));
}

TEST_F(WriterTest, MakeDirsWithin)
{
    std::string root = dir.path();
    make_tree(dir / "exists/");
    struct {
        std::string path;
        int result;
        std::string message;  // empty: no message expected
    } cases[] = {
        {root + "exists/", 0, ""},
        {root, 0, ""},
        {root + "new/deeper/", 0, ""},
        // A last component without "/" is never made.
        {root + "new/last", -1, "Could not create directory \"" + root + "new/last\"!"},
        {"/elsewhere/folder/", -1,
         "Trying to create directory \"/elsewhere/folder/\", but not within \"" + root + "\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        set_failure_message("untouched");
        EXPECT_EQ(make_dirs_within(c.path.c_str(), root.c_str()), c.result);
        EXPECT_EQ(std::string(failure_message()), c.message.empty() ? "untouched" : c.message);
    }
    EXPECT_TRUE(is_directory(root + "new/deeper/"));
    EXPECT_FALSE(is_directory("/elsewhere"));
}

TEST_F(WriterTest, PlainFileWhereAFolderMustGo)
{
    write_file(dir / "lib", "a file, not a folder");
    EXPECT_EQ(write_payload_entry(dir.c_str(), "lib/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()), "Unable to create directory \"" + dir / "lib/" + "\".");
}

TEST_F(WriterTest, FolderMissingAfterACreationThatReportedSuccess)
{
    file_ops.make_dir = [](const char *) { return 0; };
    EXPECT_EQ(write_payload_entry(dir.c_str(), "lib/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()), "Could not create directory \"" + dir / "lib/" + "\"!");
}

// A user switch and /dev/full exist only on POSIX systems.
#if !defined(_WIN32)
TEST_F(WriterTest, ReadOnlyFileFailsForAnUnprivilegedUser)
{
    write_file(dir / "text.txt", "keep me");
    open_to_everyone(dir.path());
    chmod((dir / "text.txt").c_str(), 0444);
    int status = run_unprivileged([&]() {
        if (write_payload_entry(dir.c_str(), "", "text.txt", entry("dir/text.txt")) != -1)
            return 1;
        return strcmp(failure_message(), "Unable to write file \"text.txt\".") == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir / "text.txt"), "keep me");
}
#endif

TEST_F(WriterTest, FolderNamedLikeTheFileCannotBeOpened)
{
    make_tree(dir / "sub/text.txt/");
    EXPECT_EQ(write_payload_entry(dir.c_str(), "sub/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Unable to write file \"sub/text.txt\".");
}

#if !defined(_WIN32)
TEST_F(WriterTest, FlushToAFullDiskFails)
{
    // The entry fits the stream's buffer, so the bytes reach the disk only
    // when the file is flushed.
    int status = run_with_full_disk(0, [&]() {
        if (write_payload_entry(dir.c_str(), "", "full.txt", entry("dir/text.txt")) != -1)
            return 1;
        return strcmp(failure_message(), "Error after writing to file \"full.txt\".") == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}
#endif

#if !defined(_WIN32)
TEST_F(WriterTest, NewFoldersAndFilesBelowAnotherUsersFolderAreTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes files for another user";
    ASSERT_EQ(chown(dir.c_str(), 1234, 1235), 0);
    ASSERT_EQ(write_payload_entry(dir.c_str(), "a/", "b/text.txt", entry("dir/text.txt")), 0) << failure_message();
    for (const std::string &made : {dir / "a", dir / "a/b", dir / "a/b/text.txt"}) {
        struct stat st;
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, 1234u) << made;
        EXPECT_EQ(st.st_gid, 1235u) << made;
    }
}

// The folder swapped for a link out between the writer's check and its open,
// as a racing user could: nothing is written there, and what the open made
// there goes again.
std::string race_root, race_outside;
FILE *open_after_swap(const char *path, const char *mode)
{
    if (!race_root.empty()) {
        rename((race_root + "lib").c_str(), (race_root + "lib.moved").c_str());
        symlink(race_outside.c_str(), (race_root + "lib").c_str());
        race_root.clear();
    }
    return real_file_ops.open_file(path, mode);
}

TEST_F(WriterTest, FolderSwappedForALinkBeforeTheOpenIsCaught)
{
    race_root = dir / "root/";
    race_outside = dir / "outside";
    make_tree(race_root + "lib/");
    make_tree(race_outside + "/");
    write_file(race_outside + "/old.txt", "outside\n");
    const char *names[] = {"new.txt", "old.txt"};  // a file made, a file that is there
    for (const char *name : names) {
        SCOPED_TRACE(name);
        race_root = dir / "root/";
        if (std::string(name) == "old.txt")
            write_file(race_root + "lib/old.txt", "inside\n");
        file_ops.open_file = open_after_swap;
        EXPECT_EQ(write_payload_entry((dir / "root/").c_str(), "lib/", name, entry("dir/text.txt")), -1);
        file_ops = real_file_ops;
        EXPECT_EQ(std::string(failure_message()),
                  "Unable to write file \"lib/" + std::string(name) + "\": it leads outside \"" + dir / "root/" + "\".");
        EXPECT_EQ(run_command("ls " + shell_quote(race_outside)), "old.txt\n");
        EXPECT_EQ(read_file(race_outside + "/old.txt"), "outside\n");
        unlink((dir / "root/lib").c_str());
        rename((dir / "root/lib.moved").c_str(), (dir / "root/lib").c_str());
    }
}
#endif

TEST_F(WriterTest, ShortWriteAndFailedClose)
{
    file_ops.write_file = [](const void *, size_t size, FILE *) { return size / 2; };
    EXPECT_EQ(write_payload_entry(dir.c_str(), "a/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Error while writing to file \"a/text.txt\".");

    file_ops = real_file_ops;
    file_ops.close_file = [](FILE *f) { fclose(f); return EOF; };
    EXPECT_EQ(write_payload_entry(dir.c_str(), "a/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Error closing file \"a/text.txt\".");
}

TEST_F(WriterTest, OverlongPathFailsAndNothingIsWritten)
{
    std::string root = dir.path();
    std::string sub = "x/";
    // Make root + sub + relpath 260 characters: one more than a path may hold.
    std::string rel(260 - root.size() - sub.size(), 'n');
    EXPECT_EQ(write_payload_entry(root.c_str(), sub.c_str(), rel.c_str(), entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()),
              "Unable to write file \"" + sub + rel + "\": the path is longer than 259 characters.");
    EXPECT_FALSE(is_directory(root + sub)) << "the folder is made only once the file path fits";
    rel.pop_back();  // 259 characters fit
    EXPECT_EQ(write_payload_entry(root.c_str(), sub.c_str(), rel.c_str(), entry("dir/text.txt")), 0);
    EXPECT_TRUE(file_exists(root + sub + rel));
}

TEST_F(WriterTest, ParentStepsNeverLeaveTheRoot)
{
    // The root lies one level down in the temporary folder, so that a ".."
    // that got through would land beside it, still inside the test's folder.
    std::string root = dir / "root/";
    make_tree(root + "lib/");
    const std::string outside = "Trying to create directory \"" + root + "../escape/\", but not within \"" + root + "\"";
    EXPECT_EQ(make_dirs_within((root + "../escape/").c_str(), root.c_str()), -1);
    EXPECT_EQ(std::string(failure_message()), outside);
    EXPECT_EQ(make_dirs_within((root + "lib/../../escape/").c_str(), root.c_str()), -1);
    EXPECT_FALSE(is_directory(dir / "escape/"));

    struct {
        const char *subdir, *relpath;
    } cases[] = {
        {"../", "out.txt"},
        {"lib/../../", "out.txt"},
        {"", "../out.txt"},
        {"lib/", "../../out.txt"},
        {"", "lib/../../escape/out.txt"},
        {"..", "/out.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.subdir) + c.relpath);
        EXPECT_EQ(write_payload_entry(root.c_str(), c.subdir, c.relpath, entry("dir/text.txt")), -1);
        EXPECT_EQ(std::string(failure_message()),
                  "Unable to write file \"" + std::string(c.subdir) + c.relpath + "\": the path leaves \"" + root +
                      "\".");
    }
    EXPECT_FALSE(file_exists(dir / "out.txt"));
    EXPECT_FALSE(is_directory(dir / "escape/"));

    // Names that merely hold dots stay inside and are written (no name ends
    // in a dot: Windows would drop it).
    ASSERT_EQ(write_payload_entry(root.c_str(), "lib/..x/", "a..b/.x/text.txt", entry("dir/text.txt")), 0);
    EXPECT_TRUE(file_exists(root + "lib/..x/a..b/.x/text.txt"));
}

TEST(MessageBuffer, CutsAt511AndKeepsTheLastFailure)
{
    std::string long_text(600, 'm');
    set_failure_message("%s", long_text.c_str());
    EXPECT_EQ(std::string(failure_message()), long_text.substr(0, 511));
    set_failure_message("Unable to write file \"%s%s\".", "lib/", "x");
    EXPECT_STREQ(failure_message(), "Unable to write file \"lib/x\".");
}
