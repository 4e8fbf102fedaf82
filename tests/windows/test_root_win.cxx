// The root layer on Windows: its file calls (files/file_ops_win.cxx) on
// the real system, and through the writer. Wine (8) makes hard links, shares
// (through its prefix's dosdevices/unc, which wine_run.sh stages) and, by
// running a Unix program, FIFOs; it makes no symbolic links
// (CreateSymbolicLinkW answers true and makes nothing) and no junctions
// (FSCTL_SET_REPARSE_POINT is not supported): where a link is not there,
// its case says so and is skipped. The text forms of final paths and link
// targets that no machine here can make are checked as conversions.
#include <errno.h>
#include <string.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "files/file_ops_win.h"
#include "base/message.h"
#include "files/root.h"
#include "opened_root.h"
#include "payload/writer.h"
#include "test_support.h"
#include "test_support_win.h"

namespace {

// Runs the root layer and the writer on real temporary folders and checks the disk afterwards, not
// just the answers. The helpers ask Windows directly for attributes, link counts and listings, so
// the code under test does not judge itself. Helpers that make links or FIFOs return false with a
// reason, which the tests turn into a skip. A writing test stages a tree, calls
// write_payload_entry with a folder, a name and an entry's index, and compares the file with
// entry_bytes, which is empty for an unknown entry. Other tests take the path conversions and the
// single file calls alone, with open handles held in a handle_guard.
std::string entry_bytes(const char *name)
{
    int index = find_payload_entry(name);
    return index < 0 ? "" : std::string((const char *)payload_data[index], payload_sizes[index]);
}

DWORD attributes(const std::string &path)
{
    return GetFileAttributesW(wide_of(path).c_str());
}

bool is_reparse_point(const std::string &path)
{
    DWORD a = attributes(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing path would pass for a link without
    // the first test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

unsigned long link_count(const std::string &path)
{
    HANDLE handle = CreateFileW(wide_of(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    unsigned long links = GetFileInformationByHandle(handle, &info) ? info.nNumberOfLinks : 0;
    CloseHandle(handle);
    return links;
}

// The names in a folder, sorted.
std::vector<std::string> sorted_names_in(const std::string &folder)
{
    std::vector<std::string> names = names_in(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// Needed where Windows does not translate slashes itself: in the stored target of a symbolic link
// and in paths that begin with "\\?\".
std::string backslashes(std::string path)
{
    for (char &c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// A symbolic link made and really there; else why not.
bool made_symlink(const std::string &link, const std::string &target, bool folder, std::string *why)
{
    DWORD flags = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Windows 10 in developer mode lets a user make links with this flag.
    std::wstring wide_link = wide_of(link), wide_target = wide_of(backslashes(target));
    if (!CreateSymbolicLinkW(wide_link.c_str(), wide_target.c_str(), flags | 0x2) &&
        !CreateSymbolicLinkW(wide_link.c_str(), wide_target.c_str(), flags)) {
        *why = "CreateSymbolicLinkW failed with error " + std::to_string(GetLastError());
        return false;
    }
    if (!is_reparse_point(link)) {
        *why = "CreateSymbolicLinkW answered true and made no link";
        return false;
    }
    return true;
}

// A junction from link to the folder target (a full path); else why not.
bool made_junction(const std::string &link, const std::string &target, std::string *why)
{
    if (!CreateDirectoryW(wide_of(link).c_str(), NULL)) {
        *why = "no folder for the junction";
        return false;
    }
    HANDLE folder = CreateFileW(wide_of(link).c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    std::wstring print(target.begin(), target.end());
    for (wchar_t &c : print) {
        if (c == L'/')
            c = L'\\';
    }
    std::wstring substitute = L"\\??\\" + print;
    std::vector<unsigned char> data(8 + 8 + (substitute.size() + print.size() + 2) * 2);
    auto put16 = [&](size_t at, size_t value) {
        data[at] = (unsigned char)value;
        data[at + 1] = (unsigned char)(value >> 8);
    };
    DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(data.data(), &tag, 4);
    put16(4, data.size() - 8);
    put16(8, 0);
    put16(10, substitute.size() * 2);
    put16(12, (substitute.size() + 1) * 2);
    put16(14, print.size() * 2);
    memcpy(data.data() + 16, substitute.c_str(), (substitute.size() + 1) * 2);
    memcpy(data.data() + 16 + (substitute.size() + 1) * 2, print.c_str(), (print.size() + 1) * 2);
    DWORD returned;
    bool made = folder != INVALID_HANDLE_VALUE &&
                DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, data.data(), (DWORD)data.size(), NULL, 0,
                                &returned, NULL);
    *why = "FSCTL_SET_REPARSE_POINT failed with error " + std::to_string(GetLastError());
    if (folder != INVALID_HANDLE_VALUE)
        CloseHandle(folder);
    if (!made)
        RemoveDirectoryW(wide_of(link).c_str());
    return made;
}

// The Unix path of a Windows path under Wine; "" elsewhere.
std::string unix_path(const std::string &path)
{
    typedef char *(CDECL * unix_name_call)(const WCHAR *);
    auto call = (unix_name_call)(void (*)(void))GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                                                "wine_get_unix_file_name");
    std::wstring wide = wide_of(path);
    if (!call || wide.empty())
        return "";
    char *name = call(wide.c_str());
    if (!name)
        return "";
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Runs a program of Wine's Unix side on the Unix name of path, and waits
// until path is there (or gone); Wine starts a Unix program without a
// Windows process to wait for. False with why when it cannot.
bool ran_on_unix_side(const char *program, const std::string &path, bool there, std::string *why)
{
    std::string unix_name = unix_path(path);
    std::string windows_name = std::string("Z:") + program;
    if (unix_name.empty() || attributes(windows_name) == INVALID_FILE_ATTRIBUTES) {
        *why = std::string("not under Wine, or no ") + program;
        return false;
    }
    std::string command = windows_name + " \"" + unix_name + "\"";
    std::wstring wide_command = wide_of(command);
    STARTUPINFOW start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (wide_command.empty() || !CreateProcessW(NULL, &wide_command[0], NULL, NULL, FALSE, 0, NULL, NULL, &start, &process)) {
        *why = std::string(program) + " did not start";
        return false;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::string folder = path.substr(0, path.rfind('/') + 1);
    for (int tries = 0; tries < 200; tries++) {
        std::vector<std::string> names = names_in(folder);
        if ((std::find(names.begin(), names.end(), path.substr(folder.size())) != names.end()) == there)
            return true;
        Sleep(50);
    }
    *why = std::string(program) + " did nothing";
    return false;
}

// Opens root, writes the entry below it and closes it again.
int write_entry(const std::string &root, const char *subdir, const char *relpath, int index)
{
    struct root *opened;
    if (open_writer_root(root.c_str(), ROOT_TO_WRITE, &opened) < 0)
        return -1;
    int written = write_payload_entry(opened, subdir, relpath, index);
    root_close(opened);
    return written;
}

// Closes its handle at the end of the scope, also when a failed ASSERT returns from the test
// early. A test that closes the handle itself must set it to NO_HANDLE, or it is closed twice.
struct handle_guard {
    fs_handle handle;
    explicit handle_guard(fs_handle h) : handle(h) {}
    ~handle_guard()
    {
        if (handle != NO_HANDLE)
            real_file_ops.close(handle);
    }
};

}  // namespace

TEST(RootWindows, HardLinkOfAFileOutsideIsReplacedNotWrittenThrough)
{
    temp_dir dir;
    const std::string root = dir / "root/";
    make_tree(root + "lib/");
    write_file(dir / "outside.txt", "outside\n");
    ASSERT_TRUE(CreateHardLinkW(wide_of(root + "lib/text.txt").c_str(), wide_of(dir / "outside.txt").c_str(), NULL));
    ASSERT_EQ(link_count(root + "lib/text.txt"), 2u);
    ASSERT_EQ(write_entry(root, "lib/", "text.txt", find_payload_entry("dir/text.txt")), 0)
        << failure_message();
    EXPECT_EQ(read_file(dir / "outside.txt"), "outside\n");
    EXPECT_EQ(read_file(root + "lib/text.txt"), entry_bytes("dir/text.txt"));
    EXPECT_EQ(link_count(root + "lib/text.txt"), 1u);
    EXPECT_EQ(link_count(dir / "outside.txt"), 1u);
}

TEST(RootWindows, WholeWriteLeavesNoNewFileAndWhatKilledRunsLeftGoes)
{
    temp_dir dir;
    const std::string root = dir.path();
    write_file(root + "text.txt", "old\n");
    write_file(root + "text.txt.zw~Ab12Cd", "left by a killed run\n");
    // Only the temporary names of the file written go: another file's, and a
    // user's file that merely looks alike, stay.
    write_file(root + "zorvik.exe.zw~Xy34Zt", "left by a killed run\n");
    write_file(root + "text.txt.zwAb12Cd", "the user's file\n");
    write_file(root + "text.txt.backup", "the user's copy\n");
    write_file(root + "kept", "the user's file\n");
    // A file of two names, and a folder, are never ours to remove.
    ASSERT_TRUE(CreateHardLinkW(wide_of(root + "text.txt.zw~Linked").c_str(), wide_of(root + "kept").c_str(), NULL));
    make_tree(root + "text.txt.zw~Folder/");
    ASSERT_EQ(write_entry(root, "", "text.txt", find_payload_entry("dir/text.txt")), 0) << failure_message();
    EXPECT_EQ(read_file(root + "text.txt"), entry_bytes("dir/text.txt"));
    std::vector<std::string> expected = {"kept",           "text.txt",          "text.txt.backup",
                                         "text.txt.zw~Folder", "text.txt.zw~Linked", "text.txt.zwAb12Cd",
                                         "zorvik.exe.zw~Xy34Zt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_names_in(root), expected);
}

TEST(RootWindows, ReadOnlyFileIsRefusedAndStays)
{
    temp_dir dir;
    const std::string root = dir.path();
    write_file(root + "text.txt", "keep me\n");
    ASSERT_TRUE(SetFileAttributesW(wide_of(root + "text.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(write_entry(root, "", "text.txt", find_payload_entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Unable to write file \"text.txt\".");
    EXPECT_EQ(read_file(root + "text.txt"), "keep me\n");
    EXPECT_TRUE(attributes(root + "text.txt") & FILE_ATTRIBUTE_READONLY);
    std::vector<std::string> expected = {"text.txt"};
    EXPECT_EQ(sorted_names_in(root), expected);
}

// Windows disks hold no FIFOs; under Wine one stands for every name that is
// neither file nor folder. Reading one without a writer would block.
TEST(RootWindows, FifoIsNoRegularFile)
{
    temp_dir dir;
    const std::string root = dir.path();
    std::string why;
    if (!ran_on_unix_side("/usr/bin/mkfifo", root + "text.txt", true, &why))
        GTEST_SKIP() << "no FIFO can be made: " << why;
    opened_root folder(root);
    struct file_state state;
    ASSERT_EQ(root_stat(folder, "text.txt", 0, &state), ROOT_OK);
    EXPECT_EQ(state.kind, KIND_OTHER);
    struct file_bytes bytes;
    EXPECT_EQ(root_read_file(folder, "text.txt", &bytes), ROOT_NOT_REGULAR);
    EXPECT_FALSE(root_file_opens(folder, "text.txt", 0));
    folder.close();
    EXPECT_EQ(write_entry(root, "", "text.txt", find_payload_entry("dir/text.txt")), -1);
    EXPECT_STREQ(failure_message(), "Unable to write file \"text.txt\": it is not a regular file.");
    std::vector<std::string> expected = {"text.txt"};
    EXPECT_EQ(sorted_names_in(root), expected);
    // Wine deletes no FIFO (STATUS_OBJECT_TYPE_MISMATCH); its Unix side does.
    EXPECT_TRUE(ran_on_unix_side("/bin/rm", root + "text.txt", false, &why)) << why;
}

TEST(RootWindows, LinksInsideAreFollowedAndLinksOutAreNot)
{
    temp_dir dir;
    const std::string root = dir / "root/";
    const std::string outside = dir / "outside/";
    make_tree(root + "real/");
    make_tree(outside);
    write_file(root + "real/file.txt", "inside\n");
    // Absolute targets spelt as the system's final paths are: no short names.
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetLongPathNameW(wide_of(root).c_str(), full, MAX_PATH), 0u);
    const std::string long_root = utf8_of(full);
    write_file(outside + "file.txt", "outside\n");
    enum link_type { FOLDER_SYMLINK, FILE_SYMLINK, JUNCTION };
    const struct {
        const char *link;
        link_type type;
        std::string target;
        bool inside;
    } cases[] = {
        {"relative", FOLDER_SYMLINK, "real", true},
        {"absolute", FOLDER_SYMLINK, long_root + "real", true},
        {"junction", JUNCTION, long_root + "real", true},
        {"out", FOLDER_SYMLINK, outside, false},
        {"junction_out", JUNCTION, outside, false},
        {"file_in.txt", FILE_SYMLINK, "real/file.txt", true},
        {"file_out.txt", FILE_SYMLINK, outside + "file.txt", false},
    };
    std::string skipped;
    int ran = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        std::string why;
        bool made = c.type == JUNCTION ? made_junction(root + c.link, c.target, &why)
                                       : made_symlink(root + c.link, c.target, c.type == FOLDER_SYMLINK, &why);
        if (!made) {
            skipped += std::string(" ") + c.link + ": " + why + ";";
            continue;
        }
        ran++;
        int index = find_payload_entry("dir/text.txt");
        if (c.type == FILE_SYMLINK) {
            ASSERT_EQ(write_entry(root, "", c.link, index), 0) << failure_message();
            // A link inside is written through; one out is replaced by the file.
            EXPECT_EQ(read_file(root + "real/file.txt"), c.inside ? entry_bytes("dir/text.txt") : "inside\n");
            EXPECT_EQ(is_reparse_point(root + c.link), c.inside);
            write_file(root + "real/file.txt", "inside\n");
        } else {
            int written = write_entry(root, (std::string(c.link) + "/").c_str(), "new.txt", index);
            if (c.inside) {
                ASSERT_EQ(written, 0) << failure_message();
                EXPECT_EQ(read_file(root + "real/new.txt"), entry_bytes("dir/text.txt"));
                DeleteFileW(wide_of(root + "real/new.txt").c_str());
            } else {
                EXPECT_EQ(written, -1);
                EXPECT_NE(std::string(failure_message()).find("leads outside"), std::string::npos)
                    << failure_message();
            }
        }
        std::vector<std::string> untouched = {"file.txt"};
        EXPECT_EQ(sorted_names_in(outside), untouched);
        EXPECT_EQ(read_file(outside + "file.txt"), "outside\n");
    }
    if (ran == 0)
        GTEST_SKIP() << "no link could be made:" << skipped;
    if (!skipped.empty())
        std::cout << "skipped:" << skipped << "\n";
}

TEST(RootWindows, FinalPathsAndLinkTargetsAsText)
{
    // Prefixes go, a UNC path begins with "//", and a closing backslash is dropped except after a
    // bare drive, since "C:" alone would mean that drive's current folder. Device and volume paths
    // get a "//?/" form, and a relative path is refused.
    const struct {
        const wchar_t *path;
        const char *text;  // nullptr: refused
    } paths[] = {
        {L"\\\\?\\C:\\x\\y", "C:/x/y"},
        {L"\\\\?\\UNC\\server\\share\\x", "//server/share/x"},
        {L"\\\\?\\UNC\\server\\share\\", "//server/share"},
        {L"\\\\?\\C:\\", "C:/"},
        {L"\\??\\d:\\x\\", "d:/x"},
        {L"C:\\x\\", "C:/x"},
        {L"\\\\server\\share\\x", "//server/share/x"},
        {L"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\x",
         "//?/Volume{0b1c2d3e-0000-0000-0000-100000000000}/x"},
        {L"\\Device\\HarddiskVolume2\\x", "//?/GLOBALROOT/Device/HarddiskVolume2/x"},
        {L"x\\y", nullptr},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(testing::Message() << "path " << &p - paths << ", " << (p.text ? p.text : "refused"));
        char out[256] = "untouched";
        bool ok = windows_path_text(p.path, wcslen(p.path), out, sizeof out);
        EXPECT_EQ(ok, p.text != nullptr) << out;
        if (ok && p.text) {
            EXPECT_STREQ(out, p.text);
        }
    }
    // A wide solidus is never spelt "/" (best fit), whatever the code page.
    char out[64] = "";
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    const wchar_t *wide_solidus = L"C:\\a\xFF0F" L"b";
    // A refusal passes, and so does another spelling. Only "C:/a/b" fails, as it would make two
    // path components out of one name.
    EXPECT_FALSE(windows_path_text(wide_solidus, wcslen(wide_solidus), out, sizeof out) &&
                 strcmp(out, "C:/a/b") == 0);

    // Reparse data as FSCTL_GET_REPARSE_POINT gives it.
    auto reparse = [](DWORD tag, const std::wstring &target, DWORD flags) {
        // A symbolic link has four bytes of flags before its names and a junction has none, so the
        // names start at 20 or at 16.
        bool link = tag == IO_REPARSE_TAG_SYMLINK;
        size_t names_at = link ? 20 : 16;
        std::vector<unsigned char> data(names_at + target.size() * 2);
        // Data length, reserved, then offset and length of the substitute name and of the print
        // name, which stays empty. The target "..\a\b" has 6 characters, so the buffer is 20 + 12
        // = 32 bytes, the data length 24 and the name length 12.
        USHORT header[6] = {(USHORT)(data.size() - 8), 0, 0, (USHORT)(target.size() * 2), 0, 0};
        memcpy(data.data(), &tag, 4);
        memcpy(data.data() + 4, header, sizeof header);
        if (link)
            memcpy(data.data() + 16, &flags, 4);
        memcpy(data.data() + names_at, target.c_str(), target.size() * 2);
        return data;
    };
    const DWORD symlink = IO_REPARSE_TAG_SYMLINK, junction = IO_REPARSE_TAG_MOUNT_POINT;
    // A relative target that begins with a backslash starts at the root of the link's own volume:
    // with "C:" the target "\a\b" becomes "C:/a/b", and without a volume it is refused with EXDEV.
    // A tag that is no link is refused with EINVAL, whatever its data.
    const struct {
        DWORD tag;
        const wchar_t *target;
        DWORD flags;
        const char *volume;
        const char *text;  // nullptr: refused with error
        int error;
    } links[] = {
        {junction, L"\\??\\C:\\x", 0, nullptr, "C:/x", 0},
        {junction, L"\\??\\D:\\", 0, nullptr, "D:/", 0},
        {symlink, L"\\??\\C:\\x\\y\\", 0, nullptr, "C:/x/y", 0},
        {symlink, L"\\??\\UNC\\s\\sh\\x", 0, nullptr, "//s/sh/x", 0},
        {symlink, L"..\\a\\b", SYMLINK_FLAG_RELATIVE, nullptr, "../a/b", 0},
        {symlink, L"\\a\\b", SYMLINK_FLAG_RELATIVE, "C:", "C:/a/b", 0},
        {symlink, L"\\a\\b", SYMLINK_FLAG_RELATIVE, "//s/sh", "//s/sh/a/b", 0},
        {symlink, L"\\a\\b", SYMLINK_FLAG_RELATIVE, nullptr, nullptr, EXDEV},
        {0x80000017 /* compressed by WOF */, L"data", 0, nullptr, nullptr, EINVAL},
    };
    for (const auto &l : links) {
        SCOPED_TRACE(testing::Message() << std::hex << l.tag << " " << (l.text ? l.text : "refused"));
        std::vector<unsigned char> data = reparse(l.tag, l.target, l.flags);
        char text[256] = "";
        // Cleared so that an error from an earlier case cannot stand in for this one's.
        errno = 0;
        long length = reparse_target_text(data.data(), data.size(), l.volume, text, sizeof text);
        if (l.text) {
            // The length returned leaves out the terminator.
            EXPECT_EQ(length, (long)strlen(l.text));
            EXPECT_STREQ(text, l.text);
        } else {
            EXPECT_EQ(length, -1);
            EXPECT_EQ(errno, l.error);
        }
    }
    // The text would be "C:/a/longer/target", 18 characters, too long for the 8 bytes below. The
    // first call passes two bytes less than the header speaks of, so the name runs past the end of
    // the data and must be refused.
    std::vector<unsigned char> data = reparse(junction, L"\\??\\C:\\a\\longer\\target", 0);
    char text[8];
    EXPECT_EQ(reparse_target_text(data.data(), data.size() - 2, nullptr, text, sizeof text), -1) << "cut short";
    EXPECT_EQ(reparse_target_text(data.data(), data.size(), nullptr, text, sizeof text), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST(RootWindows, RealPathOfAFolderInEveryFormOfItsPath)
{
    temp_dir dir;
    make_tree(dir / "x/y/");
    // The temporary folder's own path, as the system resolves it.
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetLongPathNameW(wide_of(dir.path()).c_str(), full, MAX_PATH), 0u);
    std::string expected = utf8_of(full) + "x/y";
    for (char &c : expected) {
        if (c == '\\')
            c = '/';
    }
    const std::string forms[] = {
        dir / "x/y/",
        backslashes(dir / "x/y/"),
        "\\\\?\\" + backslashes(dir / "x/y/"),
        "//?/" + dir / "x/y/",
    };
    for (const std::string &form : forms) {
        SCOPED_TRACE(form);
        handle_guard folder(file_ops.open_root(form.c_str()));
        ASSERT_NE(folder.handle, NO_HANDLE);
        char real[4096] = "";
        ASSERT_TRUE(file_ops.real_path(folder.handle, real, sizeof real));
        EXPECT_EQ(_stricmp(real, expected.c_str()), 0) << real << " for " << expected;
        // The way Windows XP tells it gives the same.
        char old_way[4096] = "";
        ASSERT_TRUE(real_path_from_object_name((void *)folder.handle, old_way, sizeof old_way));
        EXPECT_STREQ(old_way, real);
    }
    // A file is no root.
    write_file(dir / "file", "");
    EXPECT_EQ(file_ops.open_root((dir / "file").c_str()), NO_HANDLE);
    EXPECT_EQ(errno, ENOTDIR);
}

// Shares: Wine's harness share \\zwhost\zwshare (a folder of the Wine prefix),
// else the administrative share of the temporary folder's drive on Windows.
TEST(RootWindows, SharePathsOpenAsRoots)
{
    temp_dir dir;
    std::string share = "//zwhost/zwshare/";
    if (!is_directory(share)) {
        share = "//localhost/" + std::string(1, dir.path()[0]) + "$/" + dir.path().substr(3);
        if (!is_directory(share))
            GTEST_SKIP() << "no share to open (neither //zwhost/zwshare/ nor " << share << ")";
    }
    const std::string folder = share + "zwroot." + std::to_string(GetCurrentProcessId()) + "/";
    make_tree(folder + "lib/");
    const std::string plain = folder.substr(2);  // server/share/...
    const std::string forms[] = {
        "//" + plain,
        "\\\\" + backslashes(plain),
        "//?/UNC/" + plain,
        "\\\\?\\UNC\\" + backslashes(plain),
    };
    std::string first_real;
    for (const std::string &form : forms) {
        SCOPED_TRACE(form);
        ASSERT_EQ(write_entry(form, "lib/", "text.txt", find_payload_entry("dir/text.txt")), 0)
            << failure_message();
        EXPECT_EQ(read_file(folder + "lib/text.txt"), entry_bytes("dir/text.txt"));
        handle_guard root(file_ops.open_root(form.c_str()));
        ASSERT_NE(root.handle, NO_HANDLE);
        char real[4096] = "";
        ASSERT_TRUE(file_ops.real_path(root.handle, real, sizeof real));
        // Windows names a share by its UNC path; Wine by the drive its folder lies on.
        bool unc = strncmp(real, "//", 2) == 0;
        EXPECT_TRUE(unc || (real[1] == ':' && real[2] == '/')) << real;
        EXPECT_NE(real[strlen(real) - 1], '/') << real;
        if (unc) {
            EXPECT_EQ(_strnicmp(real, folder.c_str(), folder.size() - 1), 0) << real;
        }
        if (first_real.empty())
            first_real = real;
        EXPECT_EQ(first_real, real);
        DeleteFileW(wide_of(folder + "lib/text.txt").c_str());
    }
    RemoveDirectoryW(wide_of(folder + "lib").c_str());
    RemoveDirectoryW(wide_of(folder.substr(0, folder.size() - 1)).c_str());
}

// A path as the system's literal form spells it ("\\?\C:\x"), which keeps a
// final dot or blank of a name; UTF-8 converted by the system's own call.
std::wstring literal(const std::string &path)
{
    std::wstring wide = wide_of(path);
    EXPECT_FALSE(wide.empty()) << path;
    std::wstring out = L"\\\\?\\" + wide;
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

void collect_name(const char *name, void *data)
{
    static_cast<std::vector<std::string> *>(data)->push_back(name);
}

// Folders whose names no ANSI code page spells (or not all of them do), each
// beside a decoy that a look-alike spelling reaches (Lukasz for Łukasz,
// "trail" for "trail."): the root layer lists every name as spelt, and
// reads and writes in exactly the folder named, also as a root of its own.
TEST(RootWindows, NamesAsTheyAreSpelt)
{
    temp_dir dir;
    std::vector<std::string> names = {
        "\xC5\x81ukasz", "Lukasz", "\xE5\xB1\xB1\xE7\x94\xB0",
        "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9", "\xF0\x9F\x98\x80", "wide\xEF\xBC\x8F..",
        "Sch\xC3\xBCler", "Schuler", "trail.", "trail", "space ", "space",
    };
    for (const std::string &name : names) {
        ASSERT_TRUE(CreateDirectoryW(literal(dir / name).c_str(), NULL)) << name;
        HANDLE file = CreateFileW(literal(dir / name + "/f").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        DWORD written;
        WriteFile(file, name.data(), (DWORD)name.size(), &written, NULL);
        CloseHandle(file);
    }
    std::vector<std::string> listed;
    ASSERT_EQ(root_list_folder(opened_root(dir.path()), "", collect_name, &listed), ROOT_OK);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    const int index = find_payload_entry("dir/text.txt");
    ASSERT_GE(index, 0);
    for (size_t i = 0; i < names.size(); i++) {
        const std::string &name = names[i];
        SCOPED_TRACE(name);
        struct file_bytes bytes;
        ASSERT_EQ(root_read_file(opened_root(dir.path()), (name + "/f").c_str(), &bytes), ROOT_OK);
        EXPECT_EQ(std::string((const char *)bytes.bytes, bytes.size), name);
        free_file_bytes(&bytes);
        // The folder as a root of its own, opened by its whole path.
        const std::string root = dir / name + "/";
        struct file_state state;
        ASSERT_EQ(root_stat(opened_root(root), "f", 0, &state), ROOT_OK);
        ASSERT_EQ(state.kind, KIND_FILE);
        ASSERT_EQ(root_read_file(opened_root(root), "f", &bytes), ROOT_OK);
        EXPECT_EQ(std::string((const char *)bytes.bytes, bytes.size), name);
        free_file_bytes(&bytes);
        ASSERT_EQ(write_entry(root, "", "new.txt", index), 0) << failure_message();
        // Written there, and in no folder that comes after it.
        for (size_t j = 0; j < names.size(); j++) {
            DWORD attributes = GetFileAttributesW(literal(dir / names[j] + "/new.txt").c_str());
            EXPECT_EQ(attributes != INVALID_FILE_ATTRIBUTES, j <= i) << names[j];
        }
    }
}

TEST(RootWindows, WorkingFolderAsRoot)
{
    temp_dir dir;
    make_tree(dir / "lib/");
    wchar_t before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(wide_of(dir.path()).c_str()));
    int written = write_entry("", "lib/", "text.txt", find_payload_entry("dir/text.txt"));
    std::string message = failure_message();
    struct file_state state;
    int stated = root_stat(opened_root(""), "lib/text.txt", 0, &state);
    handle_guard root(file_ops.open_root(""));
    char real[4096] = "";
    bool known = root.handle != NO_HANDLE && file_ops.real_path(root.handle, real, sizeof real);
    real_file_ops.close(root.handle);
    root.handle = NO_HANDLE;
    SetCurrentDirectoryW(before);
    ASSERT_EQ(written, 0) << message;
    ASSERT_EQ(stated, ROOT_OK);
    EXPECT_EQ(state.kind, KIND_FILE);
    EXPECT_EQ(read_file(dir / "lib/text.txt"), entry_bytes("dir/text.txt"));
    ASSERT_TRUE(known);
    std::string expected = dir.path().substr(0, dir.path().size() - 1);
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetLongPathNameW(wide_of(expected).c_str(), full, MAX_PATH), 0u);
    expected = utf8_of(full);
    for (char &c : expected) {
        if (c == '\\')
            c = '/';
    }
    EXPECT_EQ(_stricmp(real, expected.c_str()), 0) << real;
}

// Each call on a held folder and one name, with the errno the table of file
// calls promises; no name ever reaches past one component or into a stream.
TEST(RootWindows, FileCallsAnswerAsTheirContractSays)
{
    temp_dir dir;
    make_tree(dir / "a/");
    write_file(dir / "a/b", "nested\n");
    write_file(dir / "file", "one\n");
    write_file(dir / "read_only", "fixed\n");
    ASSERT_TRUE(SetFileAttributesW(wide_of(dir / "read_only").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateHardLinkW(wide_of(dir / "linked").c_str(), wide_of(dir / "file").c_str(), NULL));
    handle_guard root(file_ops.open_root(dir.c_str()));
    ASSERT_NE(root.handle, NO_HANDLE);
    fs_handle r = root.handle;

    const struct {
        const char *name;
        open_as how;
        int error;  // 0: opens
    } opens[] = {
        {"a", OPEN_FOLDER, 0},          {"file", OPEN_READ, 0},        {"linked", OPEN_READ, 0},
        {"file", OPEN_FOLDER, ENOTDIR}, {"a", OPEN_READ, EISDIR},      {"missing", OPEN_READ, ENOENT},
        {"file", OPEN_NEW, EEXIST},     {"linked", OPEN_UPDATE, EINVAL}, {"read_only", OPEN_UPDATE, EACCES},
        {"a\\b", OPEN_READ, EINVAL},    {"a/b", OPEN_READ, EINVAL},    {"..", OPEN_FOLDER, EINVAL},
        {"new:stream", OPEN_NEW, EINVAL}, {"", OPEN_FOLDER, EINVAL},
    };
    for (const auto &o : opens) {
        SCOPED_TRACE(std::string(o.name) + " as " + std::to_string(o.how));
        errno = 0;
        handle_guard opened(file_ops.open_at(r, o.name, o.how, 0644));
        EXPECT_EQ(opened.handle == NO_HANDLE ? errno : 0, o.error);
    }
    EXPECT_FALSE(file_exists(dir / "new")) << "a stream of a new file was made";

    struct node_info node;
    ASSERT_EQ(file_ops.stat_at(r, "missing", &node), 0);
    EXPECT_EQ(node.kind, NODE_NONE);
    ASSERT_EQ(file_ops.stat_at(r, "linked", &node), 0);
    EXPECT_EQ(node.kind, NODE_FILE);
    EXPECT_EQ(node.links, 2u);
    EXPECT_EQ(node.size, 4u);
    {
        struct node_info same;
        handle_guard file(file_ops.open_at(r, "file", OPEN_READ, 0));
        ASSERT_EQ(file_ops.stat_handle(file.handle, &same), 0);
        EXPECT_EQ(same.id, node.id);
        EXPECT_EQ(same.device, node.device);
        char bytes[16] = "";
        EXPECT_EQ(file_ops.read(file.handle, bytes, sizeof bytes), 4);
        EXPECT_STREQ(bytes, "one\n");
    }
    ASSERT_EQ(file_ops.stat_at(r, "a", &node), 0);
    EXPECT_EQ(node.kind, NODE_FOLDER);
    char target[64];
    EXPECT_EQ(file_ops.read_link_at(r, "file", target, sizeof target), -1);
    EXPECT_EQ(errno, EINVAL);

    EXPECT_TRUE(file_ops.may_write_at(r, "file"));
    EXPECT_FALSE(file_ops.may_write_at(r, "read_only"));
    EXPECT_EQ(file_ops.make_folder_at(r, "a"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(file_ops.remove_at(r, "a"), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(file_ops.remove_at(r, "read_only"), -1);
    EXPECT_EQ(errno, EACCES);
    // An empty folder goes; one with a name in it, and a file, stay.
    make_tree(dir / "empty/");
    EXPECT_EQ(file_ops.remove_folder_at(r, "empty"), 0);
    EXPECT_FALSE(is_directory(dir / "empty/"));
    file_ops.remove_folder_at(r, "a");
    EXPECT_TRUE(file_exists(dir / "a/b"));
    EXPECT_EQ(file_ops.remove_folder_at(r, "file"), -1);
    EXPECT_TRUE(file_exists(dir / "file"));

    // A new file written, cut and renamed over an old one.
    handle_guard made(file_ops.open_at(r, "new", OPEN_NEW, 0644));
    ASSERT_NE(made.handle, NO_HANDLE);
    EXPECT_EQ(file_ops.write(made.handle, "new bytes", 9), 9);
    EXPECT_EQ(file_ops.set_size(made.handle, 3), 0);
    EXPECT_EQ(file_ops.sync(made.handle), 0);
    EXPECT_EQ(file_ops.close(made.handle), 0);
    made.handle = NO_HANDLE;
    EXPECT_EQ(file_ops.rename_at(r, "new", "a\\b", true), -1);
    EXPECT_EQ(file_ops.rename_at(r, "new", "linked", false), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(file_ops.rename_at(r, "new", "linked", true), 0);
    EXPECT_EQ(read_file(dir / "linked"), "new");
    EXPECT_EQ(read_file(dir / "file"), "one\n");
    EXPECT_EQ(read_file(dir / "a/b"), "nested\n");

    std::vector<std::string> listed;
    ASSERT_EQ(file_ops.list_at(
                  r, [](const char *name, void *data) { ((std::vector<std::string> *)data)->push_back(name); },
                  &listed),
              0);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = {"a", "file", "linked", "read_only"};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(file_ops.remove_at(r, "linked"), 0);
    EXPECT_FALSE(file_exists(dir / "linked"));
    SetFileAttributesW(wide_of(dir / "read_only").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Windows swaps no two names in one step: a file kept beside the one that
// takes its place gets a second name (a hard link, made relative to the held
// folder) just before the rename. Wine makes hard links as Linux does, and
// writes at an offset through an OVERLAPPED as Windows does.
TEST(RootWindows, TheOldFileIsKeptThroughASecondName)
{
    temp_dir dir;
    const std::string root = dir.path();
    handle_guard r(file_ops.open_root(root.c_str()));
    ASSERT_NE(r.handle, NO_HANDLE);

    // The link call and a write at an offset.
    write_file(root + "a", "0123456789");
    EXPECT_EQ(file_ops.link_at(r.handle, "a", "b"), 0);
    EXPECT_EQ(link_count(root + "b"), 2u);
    EXPECT_EQ(read_file(root + "b"), "0123456789");
    EXPECT_EQ(file_ops.link_at(r.handle, "a", "b"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(file_ops.link_at(r.handle, "missing", "c"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(file_ops.remove_at(r.handle, "b"), 0);
    handle_guard written(file_ops.open_at(r.handle, "a", OPEN_UPDATE, 0));
    ASSERT_NE(written.handle, NO_HANDLE);
    EXPECT_EQ(file_ops.write_at(written.handle, 4, "ab", 2), 2);
    EXPECT_EQ(file_ops.close(written.handle), 0);
    written.handle = NO_HANDLE;
    EXPECT_EQ(read_file(root + "a"), "0123ab6789");

    // A rewrite from a byte on leaves the bytes before it as they are.
    opened_root folder(root);
    struct file_state a_state;
    ASSERT_EQ(root_stat(folder, "a", 0, &a_state), ROOT_OK);
    write_step step;
    EXPECT_EQ(root_rewrite_file(folder, "a", &a_state, "XXXXcdefghijkl", 4, 14, WRITE_DURABLE, &step), ROOT_OK);
    EXPECT_EQ(read_file(root + "a"), "0123cdefghijkl");

    // The spare in the archive's place; the archive's file stays as the next spare.
    write_file(root + "pde.jar", "version 1");
    write_file(root + "pde.jar.zw~Spare1", "version 2");
    struct file_state live, spare;
    ASSERT_EQ(root_stat(folder, "pde.jar", 0, &live), ROOT_OK);
    ASSERT_EQ(root_stat(folder, "pde.jar.zw~Spare1", 0, &spare), ROOT_OK);
    char kept[MAX_PATH_BYTES + NEW_FILE_EXTRA_CHARS + 1];
    EXPECT_EQ(root_swap_in(folder, "pde.jar.zw~Spare1", "pde.jar", &spare, WRITE_DURABLE, kept), ROOT_CHANGED);
    EXPECT_EQ(read_file(root + "pde.jar"), "version 1");
    ASSERT_EQ(root_swap_in(folder, "pde.jar.zw~Spare1", "pde.jar", &live, WRITE_DURABLE, kept), ROOT_OK);
    EXPECT_EQ(read_file(root + "pde.jar"), "version 2");
    ASSERT_EQ(std::string(kept).compare(0, 11, "pde.jar.zw~"), 0) << kept;
    EXPECT_NE(std::string(kept), "pde.jar.zw~Spare1");
    EXPECT_EQ(read_file(root + kept), "version 1");
    EXPECT_EQ(link_count(root + kept), 1u);
    EXPECT_FALSE(file_exists(root + "pde.jar.zw~Spare1"));
    struct file_state now;
    ASSERT_EQ(root_stat(folder, "pde.jar", 0, &now), ROOT_OK);
    EXPECT_TRUE(same_file(&now, &spare));
    // A whole write that keeps the old file does the same.
    struct write_outcome outcome;
    ASSERT_EQ(root_write_file(folder, "pde.jar", "version 3", 9, WRITE_DURABLE | WRITE_KEEP_OLD | WRITE_STATE, &now,
                              &outcome),
              ROOT_OK);
    EXPECT_EQ(read_file(root + "pde.jar"), "version 3");
    ASSERT_NE(outcome.kept_old[0], '\0');
    EXPECT_EQ(read_file(root + outcome.kept_old), "version 2");
    EXPECT_EQ(link_count(root + outcome.kept_old), 1u);

    // Where the file system makes no hard links (FAT, a share), the spare
    // takes the place all the same, and the old file goes.
    file_ops.link_at = [](fs_handle, const char *, const char *) {
        errno = ENOSYS;
        return -1;
    };
    ASSERT_EQ(root_stat(folder, "pde.jar", 0, &live), ROOT_OK);
    EXPECT_EQ(root_swap_in(folder, outcome.kept_old, "pde.jar", &live, WRITE_DURABLE, kept), ROOT_OK);
    EXPECT_STREQ(kept, "");
    EXPECT_EQ(read_file(root + "pde.jar"), "version 2");
    ASSERT_EQ(root_stat(folder, "pde.jar", 0, &live), ROOT_OK);
    ASSERT_EQ(root_write_file(folder, "pde.jar", "version 4", 9, WRITE_DURABLE | WRITE_KEEP_OLD, &live, &outcome),
              ROOT_OK);
    EXPECT_STREQ(outcome.kept_old, "");
    file_ops = real_file_ops;
    EXPECT_EQ(read_file(root + "pde.jar"), "version 4");
    // The first version's file, under a temporary name of ours, went with the
    // whole writes: what a killed run left.
    EXPECT_EQ(sorted_names_in(root), (std::vector<std::string>{"a", "pde.jar"}));
}

// A running editor holds its archive open for reading and writing, sharing
// both but not its deletion: the archive still reads, and while it is open no
// new file can take its place (Windows keeps an open file's name), so the
// write is tried again for 5 s and then fails as in use, leaving nothing
// beside the file.
TEST(RootWindows, FileAnEditorHoldsOpenStillReads)
{
    static unsigned waited;
    waited = 0;
    void (*saved_pause)(unsigned) = in_use_pause;
    in_use_pause = [](unsigned milliseconds) { waited += milliseconds; };
    temp_dir dir;
    write_file(dir / "text.txt", "old\n");
    HANDLE editor = CreateFileW(wide_of(dir / "text.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    struct file_bytes bytes;
    EXPECT_EQ(root_read_file(opened_root(dir.path()), "text.txt", &bytes), ROOT_OK);
    EXPECT_EQ(std::string((const char *)bytes.bytes, bytes.size), "old\n");
    free_file_bytes(&bytes);
    int written = write_entry(dir.path(), "", "text.txt", find_payload_entry("dir/text.txt"));
    std::string message = failure_message();
    std::string in_use = root_in_use() ? root_in_use() : "(none)";
    CloseHandle(editor);
    in_use_pause = saved_pause;
    EXPECT_EQ(written, -1);
    EXPECT_EQ(message, "Unable to write file \"text.txt\".");
    EXPECT_EQ(waited, 5000u);
    const std::string name = "/text.txt";
    EXPECT_TRUE(in_use.size() > name.size() && in_use.compare(in_use.size() - name.size(), name.size(), name) == 0)
        << in_use;
    EXPECT_EQ(read_file(dir / "text.txt"), "old\n");
    std::vector<std::string> expected = {"text.txt"};
    EXPECT_EQ(sorted_names_in(dir.path()), expected);
}

// What the file calls answer while another program holds a file: EBUSY for
// every act that the holder's sharing leaves it no room for (a read where it
// shares no reading, a write where it shares no writing, a remove or a
// rename of it where it shares no deleting), and for a replace of a file
// that is open at all, which Windows and Wine refuse with the access-denied
// code that missing rights also get; the acts that it shares go through.
TEST(RootWindows, FilesThatAnotherProgramHoldsAreInUse)
{
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    enum act_of { READ, UPDATE, REMOVE, REPLACE, RENAME_AWAY };
    const struct {
        const char *name;
        DWORD access, share;
        act_of act;
        int error;  // 0: the act is done
    } cases[] = {
        {"no delete sharing, read", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, READ, 0},
        {"no delete sharing, write in place", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         UPDATE, EBUSY},
        {"no delete sharing, remove", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, REMOVE, EBUSY},
        {"no delete sharing, replace", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, REPLACE, EBUSY},
        {"no delete sharing, rename away", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, RENAME_AWAY, EBUSY},
        {"no sharing, read", GENERIC_READ, 0, READ, EBUSY},
        {"no sharing, write in place", GENERIC_READ, 0, UPDATE, EBUSY},
        {"no sharing, replace", GENERIC_READ, 0, REPLACE, EBUSY},
        {"all sharing, read", GENERIC_READ, all, READ, 0},
        {"all sharing, write in place", GENERIC_READ, all, UPDATE, 0},
        {"all sharing, replace", GENERIC_READ, all, REPLACE, EBUSY},
        {"all sharing, rename away", GENERIC_READ, all, RENAME_AWAY, 0},
        {"nobody, replace", 0, 0, REPLACE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        write_file(dir / "held", "old\n");
        write_file(dir / "new", "new\n");
        HANDLE holder = c.access ? CreateFileW(wide_of(dir / "held").c_str(), c.access, c.share, NULL, OPEN_EXISTING, 0, NULL)
                                 : NULL;
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        handle_guard root(file_ops.open_root(dir.c_str()));
        ASSERT_NE(root.handle, NO_HANDLE);
        errno = 0;
        int done = -1;
        switch (c.act) {
        case READ:
        case UPDATE: {
            handle_guard file(file_ops.open_at(root.handle, "held", c.act == READ ? OPEN_READ : OPEN_UPDATE, 0));
            done = file.handle == NO_HANDLE ? -1 : 0;
            break;
        }
        case REMOVE:
            done = file_ops.remove_at(root.handle, "held");
            break;
        case REPLACE:
            done = file_ops.rename_at(root.handle, "new", "held", true);
            break;
        case RENAME_AWAY:
            done = file_ops.rename_at(root.handle, "held", "moved", false);
            break;
        }
        int error = done == 0 ? 0 : errno;
        if (holder)
            CloseHandle(holder);
        EXPECT_EQ(error, c.error);
        if (c.error != 0 && c.act != READ && c.act != UPDATE) {
            EXPECT_EQ(read_file(dir / "held"), "old\n");
        }
    }
}

// While a folder is held, nobody can rename it away and put a link in its place.
TEST(RootWindows, HeldFoldersCannotBeMovedAway)
{
    temp_dir dir;
    make_tree(dir / "root/lib/");
    {
        handle_guard root(file_ops.open_root((dir / "root/").c_str()));
        ASSERT_NE(root.handle, NO_HANDLE);
        handle_guard lib(file_ops.open_at(root.handle, "lib", OPEN_FOLDER, 0));
        ASSERT_NE(lib.handle, NO_HANDLE);
        EXPECT_FALSE(MoveFileW(wide_of(dir / "root/lib").c_str(), wide_of(dir / "root/moved").c_str()));
        EXPECT_FALSE(MoveFileW(wide_of(dir / "root").c_str(), wide_of(dir / "moved").c_str()));
        // Files in them come and go as ever.
        write_file(dir / "root/lib/file", "");
        EXPECT_TRUE(DeleteFileW(wide_of(dir / "root/lib/file").c_str()));
    }
    EXPECT_TRUE(MoveFileW(wide_of(dir / "root/lib").c_str(), wide_of(dir / "root/moved").c_str()));
}

// The lock of a root: a hidden empty file of the folder, held without
// sharing, so that a second root of the folder finds it taken, and gone as
// its holder closes. An empty one that a power cut left is taken; a file of
// that name with something in it is someone's: it stays, and the run goes on
// without the lock.
TEST(RootWindows, OneRunAtATimeHoldsTheLock)
{
    temp_dir dir;
    make_tree(dir / "root/");
    const std::string lock = dir / "root/zorvikware.lock";
    {
        opened_root first(dir / "root/"), second(dir / "root/");
        ASSERT_EQ(root_lock(first), ROOT_OK);
        EXPECT_TRUE(attributes(lock) != INVALID_FILE_ATTRIBUTES && (attributes(lock) & FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(root_lock(second), ROOT_BUSY);
        HANDLE other = CreateFileW(wide_of(lock).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle(other);
        first.close();
        EXPECT_FALSE(file_exists(lock));
        EXPECT_EQ(root_lock(second), ROOT_OK);
    }
    EXPECT_FALSE(file_exists(lock));
    write_file(lock, "");
    {
        opened_root root(dir / "root/");
        EXPECT_EQ(root_lock(root), ROOT_OK);
    }
    EXPECT_FALSE(file_exists(lock)) << "the lock a power cut left goes with the next run's";
    write_file(lock, "someone's own notes\n");
    {
        opened_root root(dir / "root/");
        EXPECT_EQ(root_lock(root), ROOT_FAILED);
    }
    EXPECT_EQ(read_file(lock), "someone's own notes\n");
}

// A folder that the root holds in its cache still goes once it is empty.
TEST(RootWindows, HeldFoldersGoOnceEmpty)
{
    temp_dir dir;
    make_tree(dir / "root/gone/inner/");
    write_file(dir / "root/gone/inner/file", "x");
    opened_root root(dir / "root/");
    struct file_bytes bytes;
    ASSERT_EQ(root_read_file(root, "gone/inner/file", &bytes), ROOT_OK);
    free_file_bytes(&bytes);
    EXPECT_EQ(root_remove_folder(root, "gone/inner/"), ROOT_FAILED);
    EXPECT_EQ(root_remove_file(root, "gone/inner/file", NULL), ROOT_OK);
    EXPECT_EQ(root_remove_folder(root, "gone/inner/"), ROOT_OK);
    EXPECT_EQ(root_remove_folder(root, "gone"), ROOT_OK);
    EXPECT_FALSE(file_exists(dir / "root/gone"));
}

// A new file of a one-character name takes its place too: the rename's
// information is never shorter than its structure, which Wine insists on.
TEST(RootWindows, OneCharacterNamesTakeTheirPlace)
{
    temp_dir dir;
    make_tree(dir / "root/x/");
    opened_root root(dir / "root/");
    struct write_outcome outcome;
    EXPECT_EQ(root_write_file(root, "x/1", "one\n", 4, 0, NULL, &outcome), ROOT_OK);
    EXPECT_EQ(root_write_file(root, "x/1", "two\n", 4, 0, NULL, &outcome), ROOT_OK);
    EXPECT_EQ(read_file(dir / "root/x/1"), "two\n");
    EXPECT_EQ(sorted_names_in(dir / "root/x/"), std::vector<std::string>{"1"});
}
