// The documents folder and the drive list from the Windows shell and kernel,
// against the answers of other calls for the same things.
#include <windows.h>
#include <shlobj.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arduino/folder_page.h"
#include "driver/user_folders.h"
#include "test_support.h"

namespace {

// A failed call is recorded as a test failure but doesn't stop the test. The answer is then empty,
// which the caller has to check for.
std::string known_documents_folder()
{
    PWSTR wide = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &wide), S_OK);
    char narrow[MAX_PATH * 2] = "";
    if (wide)
        WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    // The shell allocates the string and leaves it to the caller to free. CoTaskMemFree accepts
    // null, so the failed case needs no branch.
    CoTaskMemFree(wide);
    return narrow;
}

// Points the user's documents folder elsewhere for as long as it lives,
// in the shell's own registry value.
struct documents_folder_set_to {
    // Stays open from constructor to destructor, which writes the old value back through it.
    HKEY key = nullptr;
    // The raw bytes of the previous value. Empty means that there was none, and the destructor
    // then deletes the value instead of restoring it.
    std::vector<BYTE> old;
    // Kept because the old value may be of another type than the REG_SZ written here, such as one
    // with environment variables to expand.
    DWORD old_type = 0;
    explicit documents_folder_set_to(const std::string &folder)
    {
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                                "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
                  ERROR_SUCCESS);
        // Asks twice: the first call, without a buffer, gives only the type and size, and the
        // second fills the resized vector.
        DWORD size = 0;
        if (RegQueryValueExA(key, "Personal", nullptr, &old_type, nullptr, &size) == ERROR_SUCCESS) {
            old.resize(size);
            RegQueryValueExA(key, "Personal", nullptr, &old_type, old.data(), &size);
        }
        // The size of a REG_SZ value includes its terminator, hence the 1 added.
        EXPECT_EQ(RegSetValueExA(key, "Personal", 0, REG_SZ, (const BYTE *)folder.c_str(),
                                 (DWORD)folder.size() + 1),
                  ERROR_SUCCESS);
    }
    ~documents_folder_set_to()
    {
        if (old.empty())
            RegDeleteValueA(key, "Personal");
        else
            RegSetValueExA(key, "Personal", 0, old_type, old.data(), (DWORD)old.size());
        RegCloseKey(key);
    }
};

void collect(const char *root, void *data)
{
    // data is the vector that the test hands to for_each_drive. push_back makes a std::string of
    // root, so the pointer isn't needed after the call.
    static_cast<std::vector<std::string> *>(data)->push_back(root);
}

}  // namespace

TEST(UserFolders, DocumentsFolderIsTheShellsKnownFolder)
{
    char folder[260];
    ASSERT_TRUE(get_documents_folder(folder, sizeof folder));
    // The newer known-folder call names the same folder.
    PWSTR wide = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &wide), S_OK);
    char expected[MAX_PATH * 2];
    // The length -1 converts up to and including the terminator, so expected is a complete string
    // whenever the result is above 0.
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, wide, -1, expected, sizeof expected, nullptr, nullptr), 0);
    CoTaskMemFree(wide);
    EXPECT_STREQ(folder, expected);
    printf("documents folder: %s\n", folder);
}

TEST(UserFolders, DefaultArduinoFolderIsTheDocumentsFolderWithSlashes)
{
    std::string expected = known_documents_folder();
    ASSERT_FALSE(expected.empty());
    for (char &c : expected)
        if (c == '\\')
            c = '/';
    // A documents folder at a drive's root already ends in a separator, so one is added only where
    // it is missing.
    if (expected.back() != '/')
        expected += '/';
    EXPECT_STREQ(default_arduino_folder(), expected.c_str());
    EXPECT_EQ(std::string(default_arduino_folder()).find('\\'), std::string::npos);
}

TEST(UserFolders, DocumentsFolderEndingInASeparatorGetsNoSecondOne)
{
    temp_dir dir;
    make_tree(dir / "My Docs");
    std::string windows_form = dir / "My Docs/";
    for (char &c : windows_form)
        if (c == '/')
            c = '\\';
    // Declared after dir, so it is destroyed first: the registry value is back before the folder
    // it named is deleted. This holds for the skip below as well, which returns from the test.
    documents_folder_set_to moved(windows_form);
    char raw[260];
    ASSERT_TRUE(get_documents_folder(raw, sizeof raw));
    // The shell may not take up the changed value. The trailing separator can then not be tested,
    // so the test is skipped, not failed.
    if (std::string(raw) != windows_form)
        GTEST_SKIP() << "the shell keeps its own documents folder: " << raw;
    EXPECT_EQ(std::string(default_arduino_folder()), dir / "My Docs/");
}

TEST(UserFolders, DocumentsFolderThatDoesNotFitIsRefused)
{
    char folder[260];
    ASSERT_TRUE(get_documents_folder(folder, sizeof folder));
    size_t length = strlen(folder);
    char small[260];
    // strlen leaves out the terminator. For a folder of 7 characters, a size of 7 must be refused
    // and 8 must be just enough.
    EXPECT_FALSE(get_documents_folder(small, length)) << "no room for the terminator";
    EXPECT_TRUE(get_documents_folder(small, length + 1));
    EXPECT_STREQ(small, folder);
}

TEST(UserFolders, DrivesAreThoseTheKernelLists)
{
    std::vector<std::string> drives;
    int count = for_each_drive(collect, &drives);
    EXPECT_EQ(count, (int)drives.size());
    // The kernel's drive strings ("C:\", "Z:\", ...) in the "/" form.
    char strings[512];
    DWORD n = GetLogicalDriveStringsA(sizeof strings, strings);
    ASSERT_GT(n, 0u);
    // When the buffer is too small the call returns the size it needs, and the buffer can't be
    // relied on.
    ASSERT_LT(n, sizeof strings);
    std::vector<std::string> expected;
    // The strings lie end to end, each with its own terminator, and an empty one closes the list.
    // "C:\" is 3 characters, so the next drive starts 4 further on.
    for (const char *s = strings; *s; s += strlen(s) + 1) {
        std::string root = s;
        if (!root.empty() && root.back() == '\\')
            root.back() = '/';
        expected.push_back(root);
    }
    // Compares the order as well as the names, so for_each_drive has to report the drives in the
    // kernel's order.
    EXPECT_EQ(drives, expected);
    std::string listed;
    for (const auto &d : drives)
        listed += d + " ";
    printf("drives: %s\n", listed.c_str());
    // Every prefix has its C: drive.
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:/"), drives.end());
}
