// The folder page's path operations and the platform's user folders: the
// documents folder from the user-dirs file and the mounted file systems.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arduino/folder_paths.h"
#include "files/user_folders.h"
#include "home_folder.h"
#include "test_support.h"

namespace {

// The results are those of dropping one trailing separator and cutting after the last one left:
// "C:/a/b/" becomes "C:/a/b", then "C:/a/". "C:/a//" loses only one slash to that first step and
// so gives "C:/a/". Where no separator is left, as with "C:/" or "name", the parent is the empty
// text.
TEST(ParentFolder, Examples)
{
    struct {
        const char *path, *parent;
    } rows[] = {
        {"C:/a/b/", "C:/a/"}, {"C:/a/b", "C:/a/"}, {"C:/", ""},      {"C:/a//", "C:/a/"},
        {"", ""},             {"C:\\a\\b\\", "C:\\a\\"}, {"/", ""}, {"/home/me/", "/home/"},
        {"name", ""},
    };
    for (const auto &r : rows) {
        // parent_folder shortens the text in place, so each row is copied into a writable buffer.
        char path[260];
        snprintf(path, sizeof path, "%s", r.path);
        parent_folder(path);
        EXPECT_STREQ(path, r.parent) << r.path;
    }
}

TEST(AppendPath, KeepsWithinTheCapacity)
{
    // 260 bytes hold 259 characters and the closing NUL, so the full text below has no room for
    // even one more.
    char path[260];
    std::string full(259, 'a');
    snprintf(path, sizeof path, "%s", full.c_str());
    append_path(path, sizeof path, "x/");
    EXPECT_EQ(std::string(path), full) << "no room: nothing is added";

    // The base has 252 characters, which leaves room for 7: of the entry only "a-rathe" is added.
    std::string base = "/" + std::string(250, 'b') + "/";
    snprintf(path, sizeof path, "%s", base.c_str());
    append_path(path, sizeof path, "a-rather-long-entry/");
    EXPECT_EQ(std::string(path), base + std::string("a-rather-long-entry/").substr(0, 259 - base.size()));
    EXPECT_EQ(strlen(path), 259u);

    snprintf(path, sizeof path, "C:/");
    append_path(path, sizeof path, "Program Files/");
    EXPECT_STREQ(path, "C:/Program Files/");
    // A null entry or a null path is ignored, and the path keeps its text.
    append_path(path, sizeof path, nullptr);
    append_path(nullptr, sizeof path, "x");
    EXPECT_STREQ(path, "C:/Program Files/");
}

// The temporary HOME exists but has no Documents folder, so the answer is the root and not HOME.
TEST(DefaultFolder, TopOfTheFileSystemWithoutADocumentsFolder)
{
    home_folder home;
    EXPECT_STREQ(default_arduino_folder(), "/");
}

TEST(DefaultFolder, DocumentsBesideHome)
{
    home_folder home;
    make_tree(home.dir / "Documents");
    EXPECT_EQ(std::string(default_arduino_folder()), home.dir / "Documents/");
}

TEST(DefaultFolder, TheUserDirsFileComesFirst)
{
    home_folder home;
    make_tree(home.dir / "Documents");
    make_tree(home.dir / "Mes documents");
    make_tree(home.dir / ".config");
    // The comment and the desktop line must be passed over, and $HOME replaced by the test's own
    // folder. Both document folders exist, so the result shows which source wins.
    write_file(home.dir / ".config/user-dirs.dirs",
               "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
    EXPECT_EQ(std::string(default_arduino_folder()), home.dir / "Mes documents/");

    // XDG_CONFIG_HOME moves the file, and an absolute path is taken as it is.
    temp_dir config, docs;
    write_file(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + docs.path() + "\"\n");
    // The destructor of home puts the old XDG_CONFIG_HOME back.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    EXPECT_EQ(std::string(default_arduino_folder()), docs.path());
}

// Two entries are refused in turn, a folder that does not exist and a relative path; each time
// Documents beside HOME is used.
TEST(DefaultFolder, AUserDirsFolderThatIsMissingFallsBack)
{
    home_folder home;
    make_tree(home.dir / "Documents");
    make_tree(home.dir / ".config");
    write_file(home.dir / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(std::string(default_arduino_folder()), home.dir / "Documents/");
    write_file(home.dir / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative/not/allowed\"\n");
    EXPECT_EQ(std::string(default_arduino_folder()), home.dir / "Documents/");
}

TEST(DefaultFolder, BackslashesBecomeSlashes)
{
    home_folder home;
    make_tree(home.dir / "My\\Docs");
    make_tree(home.dir / ".config");
    // The four backslashes are two in the file, where the first escapes the second. The entry thus
    // names "My\Docs", and the result has a "/" in place of the backslash.
    write_file(home.dir / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My\\\\Docs\"\n");
    EXPECT_EQ(std::string(default_arduino_folder()), home.dir / "My/Docs/");
}

TEST(DefaultFolder, TooLongForATrailingSlash)
{
    home_folder home;
    // A documents path of 259 characters leaves no room for its "/".
    std::string docs = home.dir.path();
    // Fills the path with one long name up to exactly 259 characters. The folder is really made,
    // so its length is the only reason for the fallback to "/".
    docs += std::string(259 - docs.size(), 'd');
    make_tree(docs);
    make_tree(home.dir / ".config");
    write_file(home.dir / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + docs + "\"\n");
    EXPECT_STREQ(default_arduino_folder(), "/");
}

// The callback for for_each_drive; data must point to a vector of strings. The vector keeps its
// own copy of root.
void collect(const char *root, void *data)
{
    ((std::vector<std::string> *)data)->push_back(root);
}

// An overlay root, disks and a network share count as drives; proc, sysfs, tmpfs and the other
// kernel file systems do not. "\040" is the table's spelling of a space, and /home, mounted twice,
// is reported once. The count is that of the reported roots, 4.
TEST(Drives, MountPointsOfRealFileSystems)
{
    temp_dir dir;
    write_file(dir / "mounts",
               "overlay / overlay rw,relatime 0 0\n"
               "proc /proc proc rw,nosuid 0 0\n"
               "sysfs /sys sysfs ro 0 0\n"
               "tmpfs /dev tmpfs rw 0 0\n"
               "devpts /dev/pts devpts rw 0 0\n"
               "cgroup /sys/fs/cgroup cgroup2 ro 0 0\n"
               "/dev/sda1 /home ext4 rw 0 0\n"
               "/dev/sdb1 /media/me/USB\\040STICK vfat rw 0 0\n"
               "tmpfs /run tmpfs rw 0 0\n"
               "/dev/sda1 /home ext4 rw 0 0\n"
               "server:/export /mnt/share nfs4 rw 0 0\n"
               "mqueue /dev/mqueue mqueue rw 0 0\n");
    set_mount_table((dir / "mounts").c_str());
    std::vector<std::string> roots;
    int count = for_each_drive(collect, &roots);
    // Reset before the checks, so that a failing one cannot leave the table set for other tests.
    set_mount_table(nullptr);
    std::vector<std::string> expected = {"/", "/home/", "/media/me/USB STICK/", "/mnt/share/"};
    EXPECT_EQ(roots, expected);
    EXPECT_EQ(count, 4);
}

TEST(Drives, TheSystemListHoldsTheRoot)
{
    std::vector<std::string> roots;
    for_each_drive(collect, &roots);
    ASSERT_FALSE(roots.empty());
    for (const std::string &root : roots) {
        EXPECT_EQ(root.back(), '/') << root;
        // rfind with position 0 looks only at the start of the text, so a result other than 0
        // means that the root does not begin with this prefix.
        EXPECT_NE(root.rfind("/proc", 0), 0u) << root;
        EXPECT_NE(root.rfind("/sys/", 0), 0u) << root;
    }
    EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
}

}  // namespace
