// The writer's link checks on the Windows side: hard links (link counts from
// GetFileInformationByHandle), symbolic links and junctions (reparse points),
// and what a killed run leaves beside a file. Wine (8) makes hard links, but
// no symbolic links (CreateSymbolicLinkA answers true and makes nothing) and
// no junctions (FSCTL_SET_REPARSE_POINT is not supported); where the link is
// not there, that case says so and is skipped.
#include <string.h>
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/safe_file.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

// Expected contents come straight from the payload arrays, so the tests hold no second copy of
// them. An unknown name gives an empty string.
std::string entry_bytes(const char *name)
{
    int index = find_payload_entry(name);
    // The length is passed explicitly, so zero bytes inside an entry do not cut it short.
    return index < 0 ? "" : std::string((const char *)payload_data[index], payload_sizes[index]);
}

// A symbolic link made and really there, as a reparse point.
bool made_link(const std::string &link, const std::string &target, DWORD flags)
{
    if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), flags))
        return false;
    // This call reports on the link itself, not its target. The invalid value has every bit set,
    // so the reparse bit alone would also pass for a missing path.
    DWORD attributes = GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Gives 0 when the file cannot be opened or queried; an ordinary existing file has at least 1.
unsigned long link_count(const std::string &path)
{
    // Access 0 is enough to query metadata, and the reparse flag opens a link itself instead of
    // following it.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    unsigned long links = GetFileInformationByHandle(handle, &info) ? info.nNumberOfLinks : 0;
    CloseHandle(handle);
    return links;
}

}  // namespace

TEST(SafeFileWindows, HardLinkedFileIsReplacedNotWrittenThrough)
{
    temp_dir dir;
    const std::string root = dir / "root/";
    make_tree(root + "lib/");
    write_file(dir / "outside.txt", "outside\n");
    ASSERT_TRUE(CreateHardLinkA((root + "lib/text.txt").c_str(), (dir / "outside.txt").c_str(), NULL));
    // Two names for one file must exist first, or the checks after the write would prove nothing.
    ASSERT_EQ(link_count(root + "lib/text.txt"), 2u);
    ASSERT_EQ(write_payload_entry(root.c_str(), "lib/", "text.txt", find_payload_entry("dir/text.txt")), 0)
        << failure_message();
    // Writing in place would change the bytes under both names. Replacing the name splits the
    // pair, so each count drops from 2 to 1.
    EXPECT_EQ(read_file(dir / "outside.txt"), "outside\n");
    EXPECT_EQ(read_file(root + "lib/text.txt"), entry_bytes("dir/text.txt"));
    EXPECT_EQ(link_count(root + "lib/text.txt"), 1u);
    EXPECT_EQ(link_count(dir / "outside.txt"), 1u);
}

TEST(SafeFileWindows, LinkedFolderOutsideIsRefused)
{
    temp_dir dir;
    const std::string root = dir / "root/";
    make_tree(root);
    make_tree(dir / "outside/");
    if (!made_link(root + "hardware", dir / "outside", SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no symbolic link to a folder can be made here";
    // The folder below the link does not exist yet, so creating it would already be a change
    // outside the root.
    EXPECT_EQ(write_payload_entry(root.c_str(), "hardware/zorvik/", "text.txt", find_payload_entry("dir/text.txt")),
              -1);
    // The message names the linked folder, not the deeper one that was asked for.
    EXPECT_EQ(std::string(failure_message()), "Directory \"" + root + "hardware/\" leads outside \"" + root + "\".");
    EXPECT_FALSE(is_directory(dir / "outside/zorvik/"));
}

TEST(SafeFileWindows, LinkedFileOutsideIsReplacedByTheFile)
{
    temp_dir dir;
    const std::string root = dir / "root/";
    make_tree(root);
    write_file(dir / "outside.txt", "outside\n");
    if (!made_link(root + "text.txt", dir / "outside.txt", 0))
        GTEST_SKIP() << "no symbolic link to a file can be made here";
    ASSERT_EQ(write_payload_entry(root.c_str(), "", "text.txt", find_payload_entry("dir/text.txt")), 0)
        << failure_message();
    EXPECT_EQ(read_file(dir / "outside.txt"), "outside\n");
    EXPECT_EQ(read_file(root + "text.txt"), entry_bytes("dir/text.txt"));
    // Reading through a surviving link could also give the right bytes, so the attribute is
    // checked too. A missing file fails here as well, since the invalid value contains this bit.
    EXPECT_FALSE(GetFileAttributesA((root + "text.txt").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(SafeFileWindows, WholeWriteLeavesNoNewFileAndLeftoversGo)
{
    temp_dir dir;
    const std::string root = dir.path();
    write_file(root + "text.txt", "old\n");
    write_file(root + "text.txt.zwAb12Cd", "left by a killed run\n");
    // Shares the "text.txt." prefix with the leftover but lacks the "zw" after it, so it must
    // survive.
    write_file(root + "text.txt.backup", "the user's copy\n");
    // Runs before the write, so whatever the search below finds was left by the write itself.
    remove_leftovers(root.c_str(), (root + "text.txt").c_str());
    EXPECT_FALSE(file_exists(root + "text.txt.zwAb12Cd"));
    EXPECT_TRUE(file_exists(root + "text.txt.backup"));
    ASSERT_EQ(write_payload_entry_whole(root.c_str(), "", "text.txt", find_payload_entry("dir/text.txt")), 0)
        << failure_message();
    EXPECT_EQ(read_file(root + "text.txt"), entry_bytes("dir/text.txt"));
    WIN32_FIND_DATAA found;
    HANDLE walk = FindFirstFileA((root + "text.txt.zw*").c_str(), &found);
    // The name is streamed only when the check fails, which means a match was found and the
    // structure is filled.
    EXPECT_EQ(walk, INVALID_HANDLE_VALUE) << found.cFileName;
    if (walk != INVALID_HANDLE_VALUE)
        FindClose(walk);
}
