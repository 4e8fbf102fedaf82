// The documents folder and the drive list from the Windows shell and kernel,
// against the answers of other calls for the same things.
#include <windows.h>
#include <shlobj.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/user_folders.h"

namespace {

void collect(const char *root, void *data)
{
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
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, wide, -1, expected, sizeof expected, nullptr, nullptr), 0);
    CoTaskMemFree(wide);
    EXPECT_STREQ(folder, expected);
    printf("documents folder: %s\n", folder);
}

TEST(UserFolders, DocumentsFolderThatDoesNotFitIsRefused)
{
    char folder[260];
    ASSERT_TRUE(get_documents_folder(folder, sizeof folder));
    size_t length = strlen(folder);
    char small[260];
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
    ASSERT_LT(n, sizeof strings);
    std::vector<std::string> expected;
    for (const char *s = strings; *s; s += strlen(s) + 1) {
        std::string root = s;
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
