/*
 * Checks merge_board_list against a real temporary folder: the merge drops the Zorvik lines of a
 * user's boards.txt, keeps the other lines byte for byte and puts the shipped list behind them.
 * The fixture recognises the folder as release 0022 first, because the merge takes the list's
 * location from the release held in the shared inputs(). Failures are provoked by replacing single
 * calls in the global file_ops table, or by file modes, a full disk and another user. A test that
 * sets such a fault writes its old list before it and puts real_file_ops back before it looks at
 * the result. After a failed merge the old list must be whole and nothing may lie beside it.
 */
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/board_list.h"
#include "install_fixture.h"
#include "opened_root.h"
#include "files/file_ops.h"
#include "base/message.h"

namespace {

// The release is not kept here but in the static inputs(), which outlives a test, so SetUp
// recognises the folder anew for each one. TearDown puts the whole call table back even when an
// ASSERT has left a test with a fault still set; otherwise the next test would inherit it.
struct BoardListTest : ::testing::Test {
    // Must stay the first member: members are initialised in order of declaration, and list_path
    // is built from dir.
    temp_dir dir;
    std::string list_path = dir / "hardware/zorvik/boards.txt";
    // If the catalogue lacks the entry this is the text "<no entry 0022/boards.txt>", so
    // comparisons with it fail readably.
    std::string list = entry_bytes("0022/boards.txt");
    void SetUp() override { recognise_as(dir, "0022"); }
    void TearDown() override { file_ops = real_file_ops; }
    // Opens the folder afresh for each call; the temporary opened_root lasts until
    // merge_board_list has returned. The release is the one recognised last, so a test that
    // recognises a second folder changes what this uses.
    int merge() { return merge_board_list(opened_root(dir.c_str()), &inputs().release, entry("0022/boards.txt")); }
    void put_list(const std::string &text)
    {
        make_tree(dir / "hardware/zorvik/");
        write_file(list_path, text);
    }
};

// Counts lines that begin with exactly "zorvik"; "#zorvik", "Zorvik" and " zorvik" do not count.
// Only a line feed ends a line here, so the text after a lone CR belongs to the line before it:
// "a\rzorvik\nzorvik" gives 1.
size_t count_zorvik_lines(const std::string &text)
{
    size_t count = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed ends at the text's end; start then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        // Near the end of the text compare takes only the characters that are left, so a shorter
        // rest such as "zor" is unequal and nothing is read past the end.
        if (text.compare(start, 6, "zorvik") == 0)
            count++;
        start = end + 1;
    }
    return count;
}

}  // namespace

// Neither the list nor the folders above it exist beforehand, so the merge has to make both levels
// itself.
TEST_F(BoardListTest, MissingListIsWrittenAsShippedAndItsFolderMade)
{
    ASSERT_FALSE(is_directory(dir / "hardware/"));
    ASSERT_EQ(merge(), 0) << failure_message();
    EXPECT_EQ(read_file(list_path), list);
}

// An empty file counts as a list without lines: no stray line end may come before the shipped
// text.
TEST_F(BoardListTest, EmptyListBecomesTheShippedList)
{
    put_list("");
    ASSERT_EQ(merge(), 0) << failure_message();
    EXPECT_EQ(read_file(list_path), list);
}

// Each case gives an old text and the part of it that must stand before the shipped list. In
// "a\r#zorvik\rb" the middle line goes together with its CR, and the unterminated "b" gets a line
// feed, although the other lines end in CR, which leaves "a\rb\n".
TEST_F(BoardListTest, OtherLinesKeepOrderAndLineEnds)
{
    struct {
        const char *old_text;
        const char *kept;
    } cases[] = {
        // LF, CR LF and lone CR mixed; our boards and comments go.
        {"a.name=A\r\nzorvik20.name=old\nb.name=B\rc.name=C\n#zorvik comment\r\nd=D\n",
         "a.name=A\r\nb.name=B\rc.name=C\nd=D\n"},
        // Blanks in front, other letter case and a shorter word stay; so do empty lines.
        {"  zorvik.x=1\nZorvik.y=2\nzorvi\n\r\n\n#Zorvik\n# zorvik\n",
         "  zorvik.x=1\nZorvik.y=2\nzorvi\n\r\n\n#Zorvik\n# zorvik\n"},
        // A last Zorvik line without a terminator goes.
        {"a=1\nzorvik", "a=1\n"},
        {"a=1\r\n#zorvik.old=1", "a=1\r\n"},
        // A last kept line without a terminator stays, and a line end separates it from the list.
        {"a=1\nb=2", "a=1\nb=2\n"},
        {"a\r#zorvik\rb", "a\rb\n"},
        // Lone CRs alone delimit lines.
        {"a=1\rzorvik.x=1\r", "a=1\r"},
        {"zorvik.a=1\n#zorvik\nzorvik30.name=x\r\n", ""},
        {"\r\r\n\n", "\r\r\n\n"},
    };
    for (const auto &c : cases) {
        put_list(c.old_text);
        ASSERT_EQ(merge(), 0) << failure_message();
        EXPECT_EQ(read_file(list_path), std::string(c.kept) + list) << "old text: " << c.old_text;
    }
}

// The second merge meets the first one's output as the user's list. It drops every Zorvik line in
// it, keeps the rest and adds the list again, so the Zorvik lines do not pile up while the other
// shipped lines do.
TEST_F(BoardListTest, RepeatedInstallLeavesOneSetOfZorvikLines)
{
    put_list("other.name=Other\r\nzorvik20.name=Old Zorvik\r\n");
    ASSERT_EQ(merge(), 0) << failure_message();
    std::string first = read_file(list_path);
    EXPECT_EQ(first, "other.name=Other\r\n" + list);
    ASSERT_EQ(merge(), 0) << failure_message();
    std::string second = read_file(list_path);
    EXPECT_EQ(count_zorvik_lines(second), count_zorvik_lines(list));
    // The list's menu titles and empty lines are not ours by name, so they stay
    // in front of the new list, one group per further install.
    std::string not_ours;
    size_t start = 0;
    while (start < list.size()) {
        // The plus one keeps the line feed with its line. The loop relies on the shipped list
        // ending in a line feed, since npos + 1 wraps to 0.
        size_t end = list.find('\n', start) + 1;
        // Tests only for "zorvik" at the start. A shipped line starting with "#zorvik" would be
        // collected here although the merge drops it, so the expected text holds as long as the
        // list has no such line.
        if (list.compare(start, 6, "zorvik") != 0)
            not_ours += list.substr(start, end - start);
        start = end;
    }
    EXPECT_EQ(second, "other.name=Other\r\n" + not_ours + list);
}

// The trailing slash makes a folder under the list's own name. That must not pass for a missing
// list, which would be written new; the merge fails at the read and leaves the folder.
TEST_F(BoardListTest, DirectoryInPlaceOfTheListFailsToRead)
{
    make_tree(list_path + "/");
    EXPECT_EQ(merge(), -1);
    EXPECT_STREQ(failure_message(), "Unable to read \"hardware/zorvik/boards.txt\".");
    EXPECT_TRUE(is_directory(list_path));
}

// The failed recognition leaves the shared release without a location, although SetUp had filled
// it for 0022. The merge must then stop before it makes a folder.
TEST_F(BoardListTest, NoReleaseMeansNoLocationAndNothingWritten)
{
    temp_dir other;
    ASSERT_FALSE(recognise_arduino_folder(opened_root(other.c_str()), &inputs().release));
    EXPECT_EQ(merge_board_list(opened_root(other.c_str()), &inputs().release, entry("0022/boards.txt")), -1);
    EXPECT_STREQ(failure_message(), "No location for \"BOARDS_SUBDIR\" in this Arduino release.");
    EXPECT_FALSE(file_exists(other / "boards.txt"));
    EXPECT_FALSE(is_directory(other / "hardware"));
}

namespace {

// Reports success for half the bytes: of 100 asked for, 50 are written and 50 returned. Only a
// caller that compares the count with the size notices.
long short_write(fs_handle file, const void *bytes, size_t size)
{
    return real_file_ops.write(file, bytes, size / 2);
}
// Closes the handle for real before it reports failure, so that the test leaks no descriptor.
int failing_close(fs_handle handle)
{
    real_file_ops.close(handle);
    return -1;
}
// Touches neither name, so the finished new file is still there and the merge has to remove it.
int failing_rename(fs_handle, const char *, const char *, bool)
{
    return -1;
}
// Refuses only the new file beside the list, as a full disk does.
fs_handle no_new_file(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    // Other ways of opening pass through, so the old list can still be read and the failure falls
    // on the write.
    if (how == OPEN_NEW) {
        errno = ENOSPC;
        return NO_HANDLE;
    }
    return real_file_ops.open_at(folder, name, how, mode);
}
int failing_sync(fs_handle)
{
    return -1;
}
// A folder that cannot be read to its end.
int failing_list(fs_handle, void (*)(const char *, void *), void *)
{
    errno = EIO;
    return -1;
}
// The file opens, but the system cannot tell of it.
int failing_stat_handle(fs_handle, struct node_info *)
{
    errno = EIO;
    return -1;
}
fs_handle failing_read_open(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    // Refuses opening for reading alone. EIO, unlike ENOENT, does not say that the file is
    // missing, so the merge may not go on as if there were no list.
    if (how == OPEN_READ) {
        errno = EIO;
        return NO_HANDLE;
    }
    return real_file_ops.open_at(folder, name, how, mode);
}

// What a merge left beside the list besides the list itself.
std::vector<std::string> leftovers(const std::string &folder)
{
    std::vector<std::string> names;
    // Reads the folder with opendir and not through file_ops, so a replaced list_at does not
    // affect it. A folder that cannot be opened gives an empty result too. The names come
    // unsorted, which is enough for comparing with an empty vector.
    if (DIR *d = opendir(folder.c_str())) {
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "boards.txt")
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

}  // namespace

// Each case breaks a different step of replacing the list, and the message tells which: "Unable to
// write" when the new file cannot be started or put in place, "Error while", "Error after" and
// "Error closing" for the steps between.
TEST_F(BoardListTest, FailedWriteLeavesTheOldListWhole)
{
    const std::string old_text = "other.name=Other\nzorvik20.name=Old\n";
    struct {
        const char *what;
        void (*fault)();
        const char *message;
    } cases[] = {
        {"new file refused", [] { file_ops.open_at = no_new_file; },
         "Unable to write \"hardware/zorvik/boards.txt\"."},
        {"short write", [] { file_ops.write = short_write; },
         "Error while writing \"hardware/zorvik/boards.txt\"."},
        {"flush to the disk fails", [] { file_ops.sync = failing_sync; },
         "Error after writing \"hardware/zorvik/boards.txt\"."},
        {"close fails", [] { file_ops.close = failing_close; },
         "Error closing file \"hardware/zorvik/boards.txt\"."},
        {"rename fails", [] { file_ops.rename_at = failing_rename; },
         "Unable to write \"hardware/zorvik/boards.txt\"."},
        // What killed runs left cannot be looked for: no write goes on blind.
        {"the folder cannot be listed", [] { file_ops.list_at = failing_list; },
         "Unable to write \"hardware/zorvik/boards.txt\"."},
    };
    for (const auto &c : cases) {
        put_list(old_text);
        c.fault();
        EXPECT_EQ(merge(), -1) << c.what;
        // The checks below come after this, so they and the next round's put_list work with the
        // real calls.
        file_ops = real_file_ops;
        EXPECT_STREQ(failure_message(), c.message) << c.what;
        EXPECT_EQ(read_file(list_path), old_text) << c.what;
        EXPECT_EQ(leftovers(dir / "hardware/zorvik/"), std::vector<std::string>()) << c.what;
    }
    // A list written for the first time is whole too: after a fault there is none.
    for (const auto &c : cases) {
        // From the second round on there is usually nothing to remove, as the failed merge before
        // left no list; the result is therefore not checked.
        unlink(list_path.c_str());
        c.fault();
        EXPECT_EQ(merge(), -1) << c.what;
        file_ops = real_file_ops;
        EXPECT_FALSE(file_exists(list_path)) << c.what;
        EXPECT_EQ(leftovers(dir / "hardware/zorvik/"), std::vector<std::string>()) << c.what;
    }
}

// A read that the system refuses is the read's failure, never a kind of file
// or a short read.
TEST_F(BoardListTest, ReadFailuresAreNamedAsTheyAre)
{
    const std::string old_text = "other.name=Other\n";
    struct {
        const char *what;
        void (*fault)();
    } cases[] = {
        {"the open fails", [] { file_ops.open_at = failing_read_open; }},
        {"the opened file cannot be told of", [] { file_ops.stat_handle = failing_stat_handle; }},
    };
    for (const auto &c : cases) {
        put_list(old_text);
        // Opened before the fault is set, unlike in merge(), so that the fault meets the merge's
        // own calls and not the opening of the folder.
        opened_root folder(dir.path());
        c.fault();
        EXPECT_EQ(merge_board_list(folder, &inputs().release, entry("0022/boards.txt")), -1) << c.what;
        file_ops = real_file_ops;
        EXPECT_STREQ(failure_message(), "Unable to read \"hardware/zorvik/boards.txt\".") << c.what;
        EXPECT_EQ(read_file(list_path), old_text) << c.what;
    }
}

// Here the system itself refuses the bytes, not a replaced call. The status tells what went wrong:
// 1 when the merge did not fail, 2 when it failed with another message.
TEST_F(BoardListTest, FullDiskLeavesTheOldListWhole)
{
    const std::string old_text = "other.name=Other\n";
    put_list(old_text);
    int status = run_with_full_disk(0, [&] {
        if (merge() != -1)
            return 1;
        return std::string(failure_message()) == "Error while writing \"hardware/zorvik/boards.txt\"." ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(list_path), old_text);
    EXPECT_EQ(leftovers(dir / "hardware/zorvik/"), std::vector<std::string>());
}

// Mode 0000 already stops the read. With 0444 the list can be read, and the merge must respect the
// protection even though the folder around it is open and a new file could be renamed over the
// list.
TEST_F(BoardListTest, ProtectedListFailsAndStaysAsItWas)
{
    const std::string old_text = "other.name=Other\n";
    struct {
        mode_t mode;
        const char *message;
    } cases[] = {
        {0000, "Unable to read \"hardware/zorvik/boards.txt\"."},
        {0444, "Unable to write \"hardware/zorvik/boards.txt\"."},
    };
    for (const auto &c : cases) {
        put_list(old_text);
        open_to_everyone(dir.path());
        // Set after open_to_everyone, so that this is the mode the merge meets.
        ASSERT_EQ(chmod(list_path.c_str(), c.mode), 0);
        int status = run_unprivileged([&] {
            if (merge() != -1)
                return 1;
            return std::string(failure_message()) == c.message ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << c.message;
        // Without this a test run by an ordinary user could neither read the list here nor write
        // it in the next round.
        chmod(list_path.c_str(), 0644);
        EXPECT_EQ(read_file(list_path), old_text);
    }
}

// Modes, owners, links and a user switch are POSIX matters.
#if !defined(_WIN32)
TEST_F(BoardListTest, LeftoversOfKilledRunsGoAndForeignFilesStay)
{
    put_list("other.name=Other\n");
    const std::string folder = dir / "hardware/zorvik/";
    struct {
        const char *name;
        mode_t mode;
        bool ours;
    } files[] = {
        {"boards.txt.zw~Ab12Cd", 0600, true},
        {"boards.txt.zw~000000", 0600, true},
        {"boards.txt.zw~XyZ123", 0644, true},    // a killed run may have set the old mode already
        {"boards.txt.zw~Ab12Cd2", 0600, false},  // one letter too many
        {"boards.txt.zw~Ab-2Cd", 0600, false},   // not a letter or digit
        {"boards.txt.zw~XyZ12", 0600, false},    // one letter too few
        // A user's files that merely look alike: ".zw" and six letters or
        // digits, or the temporary name of another file than the list.
        {"boards.txt.zwAb12Cd", 0600, false},
        {"theme.zwcolors", 0644, false},
        {"notes.zwbackup", 0600, false},
        {"notes.txt.zw~Ab12Cd", 0600, false},
        {"boards.txt.bak", 0600, false},
        {"boards.tmp", 0600, false},
    };
    // The mode is set apart from the writing, since the one a new file gets depends on the umask.
    for (const auto &f : files) {
        write_file(folder + f.name, "a file\n");
        ASSERT_EQ(chmod((folder + f.name).c_str(), f.mode), 0);
    }
    // A link, a file with a second name and a folder of our pattern are never ours.
    ASSERT_EQ(symlink("boards.txt", (folder + "boards.txt.zw~Link00").c_str()), 0);
    // Link00, Link01 and Dir000 each have the six letters or digits of a real leftover, so the
    // name alone would condemn them. What must save them is their kind: a symbolic link, a file
    // with two names, a folder.
    write_file(folder + "shared", "a shared file\n");
    ASSERT_EQ(link((folder + "shared").c_str(), (folder + "boards.txt.zw~Link01").c_str()), 0);
    make_tree(folder + "boards.txt.zw~Dir000/");
    write_file(folder + "boards.txt.zw~Dir000/inside", "");
    ASSERT_EQ(merge(), 0) << failure_message();
    for (const auto &f : files) {
        EXPECT_EQ(file_exists(folder + f.name), !f.ours) << f.name;
    }
    struct stat st;
    // lstat asks for the link itself; stat would follow it and answer for boards.txt.
    EXPECT_EQ(lstat((folder + "boards.txt.zw~Link00").c_str(), &st), 0);
    EXPECT_TRUE(is_directory(folder + "boards.txt.zw~Dir000/"));
    EXPECT_EQ(read_file(folder + "boards.txt.zw~Link01"), "a shared file\n");
}

// The new content arrives in a new file, which would belong to root with a mode of its own, so the
// merge has to carry over owner, group and mode. With no old list to copy from, the owner comes
// from the folder above.
TEST_F(BoardListTest, MergedListKeepsItsModeOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    put_list("other.name=Other\n");
    ASSERT_EQ(chown(list_path.c_str(), 1234, 1235), 0);
    ASSERT_EQ(chmod(list_path.c_str(), 0640), 0);
    ASSERT_EQ(merge(), 0) << failure_message();
    struct stat st;
    ASSERT_EQ(stat(list_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1235u);
    EXPECT_EQ(read_file(list_path), "other.name=Other\n" + list);

    // A first list below another user's folder is theirs.
    temp_dir other;
    // From here on the shared release is the one found in other.
    recognise_as(other, "0022");
    ASSERT_EQ(chown(other.c_str(), 1234, 1235), 0);
    ASSERT_EQ(merge_board_list(opened_root(other.c_str()), &inputs().release, entry("0022/boards.txt")), 0) << failure_message();
    for (const std::string &made : {other / "hardware", other / "hardware/zorvik", other / "hardware/zorvik/boards.txt"}) {
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, 1234u) << made;
        EXPECT_EQ(st.st_gid, 1235u) << made;
    }
    // st still holds the last name of the loop, the list itself.
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the new list is not left private";
}

// The content is already written when owner or mode is refused, hence "Error after writing". The
// merge must give up the new file rather than put it in place with the wrong owner or mode.
TEST_F(BoardListTest, ListWhoseOwnerOrModeCannotBeKeptFailsAndStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    const std::string old_text = "other.name=Other\n";
    struct {
        const char *what;
        void (*fault)();
    } cases[] = {
        {"owner", [] { file_ops.set_owner = [](fs_handle, long, long) { return -1; }; }},
        {"mode", [] { file_ops.set_mode = [](fs_handle, unsigned) { return -1; }; }},
    };
    for (const auto &c : cases) {
        put_list(old_text);
        // Another user's, and a mode that a new file does not get by itself.
        ASSERT_EQ(chown(list_path.c_str(), 1234, 1235), 0);
        ASSERT_EQ(chmod(list_path.c_str(), 0664), 0);
        c.fault();
        EXPECT_EQ(merge(), -1) << c.what;
        file_ops = real_file_ops;
        EXPECT_STREQ(failure_message(), "Error after writing \"hardware/zorvik/boards.txt\".") << c.what;
        EXPECT_EQ(read_file(list_path), old_text) << c.what;
        struct stat st;
        ASSERT_EQ(stat(list_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u) << c.what;
        EXPECT_EQ(st.st_mode & 07777, 0664u) << c.what;
        EXPECT_EQ(leftovers(dir / "hardware/zorvik/"), std::vector<std::string>()) << c.what;
    }
}

// The reverse of the 0444 case: the list may be written but no file can be made beside it, so the
// merge falls back to writing into the list itself. The unchanged inode number proves it, as a
// rename would have brought another file.
TEST_F(BoardListTest, ReadOnlyFolderAroundAWritableListIsWrittenInPlace)
{
    put_list("other.name=Other\nzorvik20.name=Old\n");
    struct stat before;
    ASSERT_EQ(stat(list_path.c_str(), &before), 0);
    open_to_everyone(dir.path());
    ASSERT_EQ(chmod((dir / "hardware/zorvik").c_str(), 0555), 0);
    int status = run_unprivileged([&] { return merge() == 0 ? 0 : 1; });
    // Given back before any check can end the test, so that entries of the folder can be removed
    // again.
    chmod((dir / "hardware/zorvik").c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(list_path), "other.name=Other\n" + list);
    struct stat after;
    ASSERT_EQ(stat(list_path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}
#endif
