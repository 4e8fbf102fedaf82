// The program's group icon and version, read back through the Windows
// resource and version calls from a test program that carries the same
// resource file.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 2)
// Reads the icon group, its images and the version block out of the running test executable and
// checks them against fixed tables. The group works as a directory: each entry gives an image's
// size, depth, byte count and the ID the image is stored under, so the first test walks from the
// group to each image through resource_bytes. Packing to 2 makes an entry 14 bytes, as in the
// resource; natural alignment would pad it to 16 and every later entry would be misread. The other
// two tests ask the system's own icon and version calls.
struct group_icon_entry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
// Six bytes, then count entries in a row; the array is declared with one, so the size must be
// checked before a later entry is read.
struct group_icon_header {
    WORD reserved, type, count;
    group_icon_entry entries[1];
};
#pragma pack(pop)

// The bytes belong to the loaded module and are never freed. When the name is not found, size
// keeps the caller's value.
const void *resource_bytes(LPCSTR name, LPCSTR type, DWORD *size)
{
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found)
        return nullptr;
    *size = SizeofResource(nullptr, found);
    HGLOBAL loaded = LoadResource(nullptr, found);
    return loaded ? LockResource(loaded) : nullptr;
}

// The PNG header's big-endian width or height at offset.
unsigned png_number(const unsigned char *png, int offset)
{
    // Each byte is widened to unsigned before its shift, since a first byte of 0x80 or more
    // shifted by 24 would overflow an int. The bytes 00 00 01 00 give 256.
    return (unsigned)png[offset] << 24 | (unsigned)png[offset + 1] << 16 | (unsigned)png[offset + 2] << 8 |
           png[offset + 3];
}

}  // namespace

TEST(IconResource, GroupIconHoldsFourImages)
{
    DWORD size = 0;
    auto *group = static_cast<const group_icon_header *>(
        resource_bytes("ZORVIKWARE", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &size));
    ASSERT_NE(group, nullptr) << "no group icon ZORVIKWARE";
    ASSERT_EQ(group->type, 1);
    ASSERT_EQ(group->count, 4);
    // 6 + 4 * 14 = 62 bytes, which proves that all four entries are there before the loop reads
    // them.
    ASSERT_EQ(size, 6u + 4 * sizeof(group_icon_entry));
    const struct {
        int side, bits;
        bool png;
    } expected[] = {{48, 32, false}, {32, 8, false}, {16, 8, false}, {256, 32, true}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const group_icon_entry &e = group->entries[i];
        // A side of 256 is written 0 in the group's byte.
        EXPECT_EQ(e.width, expected[i].side % 256);
        EXPECT_EQ(e.height, expected[i].side % 256);
        EXPECT_EQ(e.bit_count, expected[i].bits);
        DWORD image_size = 0;
        auto *image = static_cast<const unsigned char *>(
            resource_bytes(MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3) /* RT_ICON */, &image_size));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image_size, e.bytes);
        if (expected[i].png) {
            // Kept as PNG, as Windows Vista and later read the large ones.
            ASSERT_GE(image_size, 24u);
            // The 24 bytes are 8 of signature, 8 for the first chunk's length and type, then the
            // width at 16 and the height at 20.
            EXPECT_EQ(memcmp(image, "\x89PNG\r\n\x1a\n", 8), 0);
            EXPECT_EQ(png_number(image, 16), (unsigned)expected[i].side);
            EXPECT_EQ(png_number(image, 20), (unsigned)expected[i].side);
            continue;
        }
        // A bitmap header of the same size and depth (height doubled for
        // the transparency mask).
        auto *bitmap = reinterpret_cast<const BITMAPINFOHEADER *>(image);
        EXPECT_EQ(bitmap->biWidth, expected[i].side);
        EXPECT_EQ(bitmap->biHeight, 2 * expected[i].side);
        EXPECT_EQ(bitmap->biBitCount, expected[i].bits);
    }
}

TEST(IconResource, SystemLoadsEachSize)
{
    for (int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"ZORVIKWARE", IMAGE_ICON, side, side, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask;
        ASSERT_NE(GetObjectA(info.hbmMask, sizeof mask, &mask), 0);
        EXPECT_EQ(mask.bmWidth, side);
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
}

TEST(VersionResource, SystemReadsTheVersionAndTexts)
{
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_GT(size, 0u) << "no VERSIONINFO";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void **)&fixed, &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdu);
    EXPECT_EQ(fixed->dwFileVersionMS, 99u);  // 0.99
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 99u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);

    // The texts are found through the language and code page that the
    // resource lists, as Explorer finds them.
    struct translation {
        WORD language, code_page;
    } *translations = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", (void **)&translations, &length));
    ASSERT_GE(length, sizeof *translations);
    const struct {
        const char *name, *value;
    } texts[] = {
        {"FileDescription", "Zorvikware 0.99 Installer"},
        {"ProductName", "Zorvikware"},
        {"FileVersion", "0.99"},
        {"ProductVersion", "0.99"},
        {"OriginalFilename", "zorvikware.exe"},
        {"LegalCopyright", "Copyright (C) 2026 Zorvik Labs"},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.name);
        char query[128];
        snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translations->language,
                 translations->code_page, t.name);
        char *value = nullptr;
        ASSERT_TRUE(VerQueryValueA(info.data(), query, (void **)&value, &length));
        EXPECT_STREQ(value, t.value);
    }
}
