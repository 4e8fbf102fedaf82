/*
 * Drives the writer that puts one catalogue entry below a root folder, and checks the bytes that
 * land, the folders made on the way, the exact failure message and what is left on disk after a
 * failure. Most cases go through write_entry, which opens the root, writes and closes it again.
 * Faults and races are brought about by replacing members of the global file_ops table, which the
 * fixture's TearDown puts back, so a swap ends with its test. The replaced calls keep their notes
 * in the globals made_dirs and the_race, which a test has to reset before it uses them.
 */
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opened_root.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

// Opens root, writes the entry below it and closes it again, as the driver
// writes its copies.
int write_entry(const std::string &root, const char *subdir, const char *relpath, int index)
{
    struct root *opened;
    if (open_writer_root(root.c_str(), ROOT_TO_WRITE, &opened) < 0)
        return -1;
    // The result is held until the root is closed, so the root is let go whether the write
    // succeeded or failed.
    int written = write_payload_entry(opened, subdir, relpath, index);
    root_close(opened);
    return written;
}

// Restores the real file calls after a test that swapped one.
struct WriterTest : ::testing::Test {
    temp_dir dir;
    void TearDown() override { file_ops = real_file_ops; }
    static int entry(const char *name) { return find_payload_entry(name); }
};

// The names in a folder (no shell tool lists them under Windows).
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list. The names come in readdir's order,
    // unsorted, so comparing with an exact list is sound only for a folder of at most one name.
    if (DIR *d = opendir(folder.c_str())) {
        while (struct dirent *e = readdir(d)) {
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

// The folders made, by name, in the order they were made (as root, each is
// made under a temporary name of its own and then renamed into place).
std::vector<std::string> made_dirs;
int recording_make_folder(fs_handle folder, const char *name)
{
    std::string made = name;
    // The name is noted before the real call, so an attempt that fails is recorded too.
    // "lib.zw~Ab12Cd" is kept as "lib"; a name without the mark is kept whole, because find then
    // gives npos and substr takes everything.
    made_dirs.push_back(made.substr(0, made.find(".zw~")));
    return real_file_ops.make_folder_at(folder, name);
}

}  // namespace

TEST_F(WriterTest, WritesIntoTheRootWithoutMakingFolders)
{
    made_dirs.clear();
    file_ops.make_folder_at = recording_make_folder;
    ASSERT_EQ(write_entry(dir.path(), "", "zorvik.exe", entry("zorvik.exe")), 0);
    EXPECT_TRUE(made_dirs.empty());
    // The length is given because the fourth byte is NUL: without it the expected string would end
    // after 3 bytes instead of 14.
    EXPECT_EQ(read_file(dir / "zorvik.exe"), std::string("MZ\x90\x00tool bytes", 14));
}

TEST_F(WriterTest, MakesMissingLevelsFromTheOutsideIn)
{
    made_dirs.clear();
    file_ops.make_folder_at = recording_make_folder;
    make_tree(dir / "hardware/");  // an existing level is left alone
    ASSERT_EQ(write_entry(dir.path(), "hardware/zorvik/cores/", "dir/sub/file name.txt",
                                  entry("dir/sub/file name.txt")),
              0);
    // Folders of subdir and of relpath are made alike, outermost first: "zorvik" and "cores" come
    // from the one, "dir" and "sub" from the other. "hardware" is missing from the list because it
    // was there already, so the writer must not even try to make it.
    std::vector<std::string> expected = {"zorvik", "cores", "dir", "sub"};
    EXPECT_EQ(made_dirs, expected);
    EXPECT_TRUE(is_directory(dir / "hardware/zorvik/cores/dir/sub/"));
    EXPECT_EQ(read_file(dir / "hardware/zorvik/cores/dir/sub/file name.txt"), "a blank in the name\n");
}

TEST_F(WriterTest, ZeroSizeEntryMakesAnEmptyFileAndAnExistingFileIsOverwritten)
{
    write_file(dir / "empty.txt", "old content");
    ASSERT_EQ(write_entry(dir.path(), "", "empty.txt", entry("empty.txt")), 0);
    EXPECT_TRUE(file_exists(dir / "empty.txt"));
    EXPECT_EQ(read_file(dir / "empty.txt"), "");
}

TEST_F(WriterTest, MissingRootFailsBeforeAnythingIsMade)
{
    std::string root = dir / "nowhere/";
    // This entry needs "lib/" and "a/" below the root, so a writer that made folders before it
    // checked the root would leave "nowhere/" behind, which the last check looks for.
    EXPECT_EQ(write_entry(root, "lib/", "a/text.txt", entry("dir/text.txt")), -1);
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
    // The rows run in order on one folder: "new/" is there from the third row when the fourth asks
    // for "new/last", so only the missing last component can make that one fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A marker text shows whether the call wrote a message: success has to leave it as it was.
        set_failure_message("untouched");
        EXPECT_EQ(make_dirs_within(c.path.c_str(), opened_root(root)), c.result);
        EXPECT_EQ(std::string(failure_message()), c.message.empty() ? "untouched" : c.message);
    }
    EXPECT_TRUE(is_directory(root + "new/deeper/"));
    EXPECT_FALSE(is_directory("/elsewhere"));
}

TEST_F(WriterTest, PlainFileWhereAFolderMustGo)
{
    write_file(dir / "lib", "a file, not a folder");
    EXPECT_EQ(write_entry(dir.path(), "lib/", "text.txt", entry("dir/text.txt")), -1);
    // The / binds tighter than the +, so dir / "lib/" is joined to a full path first and the
    // quotes go around it.
    EXPECT_EQ(std::string(failure_message()), "Unable to create directory \"" + dir / "lib/" + "\".");
}

TEST_F(WriterTest, FolderMissingAfterACreationThatReportedSuccess)
{
    file_ops.make_folder_at = [](fs_handle, const char *) { return 0; };
    EXPECT_EQ(write_entry(dir.path(), "lib/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()), "Could not create directory \"" + dir / "lib/" + "\"!");
}

// A user switch and /dev/full exist only on POSIX systems.
#if !defined(_WIN32)
TEST_F(WriterTest, ReadOnlyFileFailsForAnUnprivilegedUser)
{
    write_file(dir / "text.txt", "keep me");
    open_to_everyone(dir.path());
    // Replacing a file by a rename needs write permission on its folder, not on the file itself,
    // so mode 0444 has to be respected by the writer. Root is not bound by these bits, hence the
    // other user below.
    chmod((dir / "text.txt").c_str(), 0444);
    // The lambda gives 1 when the write did not fail and 2 when the message is another one, so a
    // wrong status tells which check failed.
    int status = run_unprivileged([&]() {
        if (write_entry(dir.path(), "", "text.txt", entry("dir/text.txt")) != -1)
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
    EXPECT_EQ(write_entry(dir.path(), "sub/", "text.txt", entry("dir/text.txt")), -1);
    // Messages about a file name it by subdir and relpath joined, without the root; those about a
    // folder give the full path.
    EXPECT_STREQ(failure_message(), "Unable to write file \"sub/text.txt\".");
}

#if !defined(_WIN32)
TEST_F(WriterTest, FullDiskFailsAndLeavesTheOldFile)
{
    write_file(dir / "full.txt", "old\n");
    int status = run_with_full_disk(0, [&]() {
        if (write_entry(dir.path(), "", "full.txt", entry("dir/text.txt")) != -1)
            return 1;
        return strcmp(failure_message(), "Error while writing to file \"full.txt\".") == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir / "full.txt"), "old\n");
    // The listing shows that no partly written file stayed behind under another name.
    EXPECT_EQ(run_command("ls " + shell_quote(dir.path())), "full.txt\n");
}
#endif

#if !defined(_WIN32)
TEST_F(WriterTest, NewFoldersAndFilesBelowAnotherUsersFolderAreTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes files for another user";
    // The ids are plain numbers and need no accounts. They differ from each other, so an owner and
    // a group mixed up would show.
    ASSERT_EQ(chown(dir.c_str(), 1234, 1235), 0);
    ASSERT_EQ(write_entry(dir.path(), "a/", "b/text.txt", entry("dir/text.txt")), 0) << failure_message();
    for (const std::string &made : {dir / "a", dir / "a/b", dir / "a/b/text.txt"}) {
        struct stat st;
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, 1234u) << made;
        EXPECT_EQ(st.st_gid, 1235u) << made;
    }
}

// A racing user swaps a folder on the way for a link to a folder outside,
// at one file call of a write after another: whatever the moment, nothing is
// written outside; the write either lands in the folder that was moved away
// or stops with a message.
struct race {
    std::string root, outside, folder;  // folder: the one swapped, below root
    // Calls are counted from 1, so at = 1 swaps ahead of the first one; the default of -1 is never
    // reached by the count.
    long at = -1, calls = 0;
    bool swapped = false;
};
race the_race;

// Called ahead of the real file call, so that very call already meets the link. The folder keeps
// its contents under "<name>.moved", and a handle opened on it earlier still leads there, not to
// the link.
void maybe_swap()
{
    if (++the_race.calls != the_race.at || the_race.swapped)
        return;
    the_race.swapped = true;
    std::string folder = the_race.root + the_race.folder;
    rename(folder.c_str(), (folder + ".moved").c_str());
    symlink(the_race.outside.c_str(), folder.c_str());
}

// This wrapper and the five after it cover calls that take a name or path, where a swapped folder
// can change what is reached. Writing and closing work on an open handle and are not counted.
fs_handle racing_open_at(fs_handle folder, const char *name, open_as how, unsigned mode)
{
    maybe_swap();
    return real_file_ops.open_at(folder, name, how, mode);
}
fs_handle racing_open_beneath(fs_handle root, const char *path, open_as how)
{
    maybe_swap();
    return real_file_ops.open_beneath(root, path, how);
}
int racing_stat_at(fs_handle folder, const char *name, struct node_info *out)
{
    maybe_swap();
    return real_file_ops.stat_at(folder, name, out);
}
int racing_make_folder_at(fs_handle folder, const char *name)
{
    maybe_swap();
    return real_file_ops.make_folder_at(folder, name);
}
int racing_rename_at(fs_handle folder, const char *from, const char *to, bool replace)
{
    maybe_swap();
    return real_file_ops.rename_at(folder, from, to, replace);
}
long racing_read_link_at(fs_handle folder, const char *name, char *out, size_t size)
{
    maybe_swap();
    return real_file_ops.read_link_at(folder, name, out, size);
}

TEST_F(WriterTest, FolderSwappedForALinkAtAnyMomentNeverLeadsOutside)
{
    const std::string root = dir / "root/";
    const std::string outside = dir / "outside";
    make_tree(outside + "/");
    write_file(outside + "/old.txt", "outside\n");
    const std::string before = describe_tree(outside + "/");
    struct {
        const char *swapped, *subdir, *relpath;
        bool one_call;  // the system's open beneath the root, or the walk alone
    } cases[] = {
        {"lib", "lib/", "old.txt", true},      {"lib", "lib/", "old.txt", false},
        {"lib", "lib/", "new/new.txt", true},  {"lib", "lib/", "new/new.txt", false},
        {"a/b", "a/b/c/", "old.txt", true},    {"a/b", "a/b/c/", "old.txt", false},
    };
    for (const auto &c : cases) {
        // If an undisturbed write makes N counted calls, rounds 1 to N swap ahead of each in turn.
        // Round N + 1 never swaps, checks the plain write and ends the loop.
        for (long at = 1;; at++) {
            SCOPED_TRACE(std::string(c.subdir) + c.relpath + (c.one_call ? "" : ", walked") + ", swap at call " +
                         std::to_string(at));
            // The last round left a link and a ".moved" folder, so the tree is built anew. rm -r
            // removes the link itself and does not go into the folder outside.
            run_command("rm -rf " + shell_quote(root));
            make_tree(root + c.subdir);
            write_file(root + c.subdir + "old.txt", "inside\n");
            the_race = race();
            the_race.root = root;
            the_race.outside = outside;
            the_race.folder = c.swapped;
            the_race.at = at;
            file_ops.open_at = racing_open_at;
            // ENOSYS is what a system without the call reports, and it sends the root layer to its
            // walk by component. This replacement does not count as a call, so the same number can
            // mean another moment in the two kinds of row.
            file_ops.open_beneath = c.one_call ? racing_open_beneath
                                               : [](fs_handle, const char *, open_as) -> fs_handle {
                                                     errno = ENOSYS;
                                                     return NO_HANDLE;
                                                 };
            file_ops.stat_at = racing_stat_at;
            file_ops.make_folder_at = racing_make_folder_at;
            file_ops.rename_at = racing_rename_at;
            file_ops.read_link_at = racing_read_link_at;
            set_failure_message("none");
            int result = write_entry(root, c.subdir, c.relpath, entry("dir/text.txt"));
            file_ops = real_file_ops;
            EXPECT_EQ(describe_tree(outside + "/"), before);
            // The part of subdir below the swapped folder is put after its new name: "a/b" and
            // "a/b/c/" give "a/b.moved/c/". For "lib" and "lib/" the cut falls at the very end,
            // which substr allows, and leaves "lib.moved/".
            std::string moved = root + c.swapped + ".moved/" + std::string(c.subdir).substr(strlen(c.swapped) + 1);
            if (result == 0) {
                // In place before the swap, or in the folder that was moved away.
                std::string where = the_race.swapped ? moved : root + c.subdir;
                EXPECT_EQ(read_file(where + c.relpath), "text without end") << where;
            } else {
                EXPECT_NE(std::string(failure_message()).find("leads outside"), std::string::npos)
                    << failure_message();
            }
            if (!the_race.swapped)
                break;  // the write made fewer calls than at
        }
    }
}

#endif

TEST_F(WriterTest, ShortWriteAndFailedClose)
{
    make_tree(dir / "a/");
    write_file(dir / "a/text.txt", "old\n");
    // Half the bytes are written and the shorter count is returned: 8 for a call with all 16 bytes
    // of this entry. No error value appears, so the writer has to compare counts.
    file_ops.write = [](fs_handle file, const void *bytes, size_t size) {
        return real_file_ops.write(file, bytes, size / 2);
    };
    EXPECT_EQ(write_entry(dir.path(), "a/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Error while writing to file \"a/text.txt\".");

    file_ops = real_file_ops;
    // The handle is really closed, so none stays open, and both arms give -1 so that the close is
    // reported as failed either way. A close can bring a late write error, so the old file must
    // not be replaced before it succeeds.
    file_ops.close = [](fs_handle handle) { return real_file_ops.close(handle) == 0 ? -1 : -1; };
    EXPECT_EQ(write_entry(dir.path(), "a/", "text.txt", entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Error closing file \"a/text.txt\".");
    file_ops = real_file_ops;
    // Each failure left the old file whole and nothing beside it.
    EXPECT_EQ(read_file(dir / "a/text.txt"), "old\n");
    EXPECT_EQ(names_in(dir / "a"), std::vector<std::string>{"text.txt"});
}

TEST_F(WriterTest, OverlongPathFailsAndNothingIsWritten)
{
    // With a root of 20 characters and the 2 of "x/", rel gets 238 and the whole path 260; taking
    // one "n" off later gives exactly 259.
    std::string root = dir.path();
    std::string sub = "x/";
    // Make root + sub + relpath 260 characters: one more than a path may hold.
    std::string rel(260 - root.size() - sub.size(), 'n');
    EXPECT_EQ(write_entry(root, sub.c_str(), rel.c_str(), entry("dir/text.txt")), -1);
    EXPECT_EQ(std::string(failure_message()),
              "Unable to write file \"" + sub + rel + "\": the path is longer than 259 characters.");
    EXPECT_FALSE(is_directory(root + sub)) << "the folder is made only once the file path fits";
    rel.pop_back();  // 259 characters fit
    EXPECT_EQ(write_entry(root, sub.c_str(), rel.c_str(), entry("dir/text.txt")), 0);
    EXPECT_TRUE(file_exists(root + sub + rel));
}

TEST_F(WriterTest, ParentStepsNeverLeaveTheRoot)
{
    // The root lies one level down in the temporary folder, so that a ".."
    // that got through would land beside it, still inside the test's folder.
    std::string root = dir / "root/";
    make_tree(root + "lib/");
    const std::string outside = "Trying to create directory \"" + root + "../escape/\", but not within \"" + root + "\"";
    // Both paths given to make_dirs_within begin with the root's own text, so comparing the start
    // is not enough. In "lib/../../escape/" one step goes down and two go up, which ends beside
    // the root although "lib/" exists.
    EXPECT_EQ(make_dirs_within((root + "../escape/").c_str(), opened_root(root)), -1);
    EXPECT_EQ(std::string(failure_message()), outside);
    EXPECT_EQ(make_dirs_within((root + "lib/../../escape/").c_str(), opened_root(root)), -1);
    EXPECT_FALSE(is_directory(dir / "escape/"));

    // The steps may sit in either part or come about only when the two are joined: ".." and
    // "/out.txt" make "../out.txt". The check therefore has to see the joined path.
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
        EXPECT_EQ(write_entry(root, c.subdir, c.relpath, entry("dir/text.txt")), -1);
        EXPECT_EQ(std::string(failure_message()),
                  "Unable to write file \"" + std::string(c.subdir) + c.relpath + "\": the path leaves \"" + root +
                      "\".");
    }
    EXPECT_FALSE(file_exists(dir / "out.txt"));
    EXPECT_FALSE(is_directory(dir / "escape/"));

    // Names that merely hold dots stay inside and are written (no name ends
    // in a dot: Windows would drop it).
    ASSERT_EQ(write_entry(root, "lib/..x/", "a..b/.x/text.txt", entry("dir/text.txt")), 0);
    EXPECT_TRUE(file_exists(root + "lib/..x/a..b/.x/text.txt"));
}

TEST(MessageBuffer, CutsAt511AndKeepsTheLastFailure)
{
    std::string long_text(600, 'm');
    set_failure_message("%s", long_text.c_str());
    EXPECT_EQ(std::string(failure_message()), long_text.substr(0, 511));
    // A shorter message follows the cut one: it has to replace it whole, with none of the earlier
    // text left after its end.
    set_failure_message("Unable to write file \"%s%s\".", "lib/", "x");
    EXPECT_STREQ(failure_message(), "Unable to write file \"lib/x\".");
}
