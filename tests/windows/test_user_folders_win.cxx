// The documents folder and the drive list from the Windows shell and kernel,
// against the answers of other calls for the same things, and the folder
// page's path limit as Windows counts it. Texts are UTF-8, as in the program.
#include <windows.h>
#include <shlobj.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arduino/folder_paths.h"
#include "files/user_folders.h"
#include "base/limits.h"
#include "test_support.h"
#include "test_support_win.h"

namespace {

std::string known_documents_folder()
{
    PWSTR wide = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &wide), S_OK);
    std::string narrow = wide ? utf8_of(wide) : "";
    CoTaskMemFree(wide);
    return narrow;
}

// Points the user's documents folder elsewhere for as long as it lives,
// in the shell's own registry value.
struct documents_folder_set_to {
    HKEY key = nullptr;
    std::vector<BYTE> old;
    DWORD old_type = 0;
    explicit documents_folder_set_to(const std::string &utf8_folder)
    {
        std::wstring folder = wide_of(utf8_folder);
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                                L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
                  ERROR_SUCCESS);
        DWORD size = 0;
        if (RegQueryValueExW(key, L"Personal", nullptr, &old_type, nullptr, &size) == ERROR_SUCCESS) {
            old.resize(size);
            RegQueryValueExW(key, L"Personal", nullptr, &old_type, old.data(), &size);
        }
        EXPECT_EQ(RegSetValueExW(key, L"Personal", 0, REG_SZ, (const BYTE *)folder.c_str(),
                                 (DWORD)((folder.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    ~documents_folder_set_to()
    {
        if (old.empty())
            RegDeleteValueW(key, L"Personal");
        else
            RegSetValueExW(key, L"Personal", 0, old_type, old.data(), (DWORD)old.size());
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
    std::string expected = utf8_of(wide);
    CoTaskMemFree(wide);
    EXPECT_EQ(std::string(folder), expected);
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

// A documents folder whose name the ANSI code page cannot spell (Polish,
// Japanese and an emoji together: no code page has them all) comes as
// spelt, in UTF-8.
TEST(UserFolders, DocumentsFolderOutsideTheCodePageIsSpeltExactly)
{
    temp_dir dir;
    const std::string name = "\xC5\x81ukasz \xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x98\x80";
    make_tree(dir / name);
    ASSERT_TRUE(is_directory(dir / name));
    std::string windows_form = dir / name;
    std::replace(windows_form.begin(), windows_form.end(), '/', '\\');
    documents_folder_set_to moved(windows_form);
    char raw[MAX_PATH_BYTES + 1];
    ASSERT_TRUE(get_documents_folder(raw, sizeof raw));
    if (std::string(raw) != windows_form && std::string(raw).find("\xC5\x81ukasz") == std::string::npos)
        GTEST_SKIP() << "the shell keeps its own documents folder: " << raw;
    EXPECT_EQ(std::string(raw), windows_form);
    EXPECT_EQ(std::string(default_arduino_folder()), dir / name + "/");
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

// The folder page's 259 characters are UTF-16 units, whatever their UTF-8
// takes, and a cut never splits a character.
TEST(FolderPath, AppendCountsUtf16UnitsAndCutsWholeCharacters)
{
    char path[MAX_PATH_BYTES + 1];
    // 256 units of "山" (3 bytes each) after "C:/": 259 units, 771 bytes.
    std::string full = "C:/";
    for (int i = 0; i < 256; i++)
        full += "\xE5\xB1\xB1";
    snprintf(path, sizeof path, "%s", full.c_str());
    append_path(path, sizeof path, "x/");
    EXPECT_EQ(std::string(path), full) << "259 units: no room";

    // Room for two more units: "Ł" fits, the emoji (two units) does not.
    full.resize(full.size() - 6);
    snprintf(path, sizeof path, "%s", full.c_str());
    append_path(path, sizeof path, "\xC5\x81\xF0\x9F\x98\x80/");
    EXPECT_EQ(std::string(path), full + "\xC5\x81");
    snprintf(path, sizeof path, "%s", full.c_str());
    append_path(path, sizeof path, "\xF0\x9F\x98\x80/");
    EXPECT_EQ(std::string(path), full + "\xF0\x9F\x98\x80") << "a surrogate pair is two units";
}

TEST(UserFolders, DrivesAreThoseTheKernelLists)
{
    std::vector<std::string> drives;
    int count = for_each_drive(collect, &drives);
    EXPECT_EQ(count, (int)drives.size());
    // The kernel's drive strings ("C:\", "Z:\", ...) in the "/" form.
    wchar_t strings[512];
    DWORD n = GetLogicalDriveStringsW(512, strings);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, 512u);
    std::vector<std::string> expected;
    for (const wchar_t *s = strings; *s; s += wcslen(s) + 1) {
        std::string root = utf8_of(s);
        if (!root.empty() && root.back() == '\\')
            root.back() = '/';
        expected.push_back(root);
    }
    EXPECT_EQ(drives, expected);
    std::string listed;
    for (const auto &d : drives)
        listed += d + " ";
    printf("drives: %s\n", listed.c_str());
    // Every prefix has its C: drive.
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:/"), drives.end());
}
