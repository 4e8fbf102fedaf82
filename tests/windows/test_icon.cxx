// The program's group icon, read back through the Windows resource calls from
// a test program that carries the same resource file.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 2)
struct group_icon_entry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
struct group_icon_header {
    WORD reserved, type, count;
    group_icon_entry entries[1];
};
#pragma pack(pop)

const void *resource_bytes(LPCSTR name, LPCSTR type, DWORD *size)
{
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found)
        return nullptr;
    *size = SizeofResource(nullptr, found);
    HGLOBAL loaded = LoadResource(nullptr, found);
    return loaded ? LockResource(loaded) : nullptr;
}

}  // namespace

TEST(IconResource, GroupIconHoldsThreeImages)
{
    DWORD size = 0;
    auto *group = static_cast<const group_icon_header *>(
        resource_bytes("ZORVIKWARE", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &size));
    ASSERT_NE(group, nullptr) << "no group icon ZORVIKWARE";
    ASSERT_EQ(group->type, 1);
    ASSERT_EQ(group->count, 3);
    ASSERT_EQ(size, 6u + 3 * sizeof(group_icon_entry));
    const struct {
        int side, bits;
    } expected[] = {{48, 32}, {32, 8}, {16, 8}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const group_icon_entry &e = group->entries[i];
        EXPECT_EQ(e.width, expected[i].side);
        EXPECT_EQ(e.height, expected[i].side);
        EXPECT_EQ(e.bit_count, expected[i].bits);
        // The image itself: a bitmap header of the same size and depth
        // (height doubled for the transparency mask).
        DWORD image_size = 0;
        auto *bitmap = static_cast<const BITMAPINFOHEADER *>(
            resource_bytes(MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3) /* RT_ICON */, &image_size));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(image_size, e.bytes);
        EXPECT_EQ(bitmap->biWidth, expected[i].side);
        EXPECT_EQ(bitmap->biHeight, 2 * expected[i].side);
        EXPECT_EQ(bitmap->biBitCount, expected[i].bits);
    }
}

TEST(IconResource, SystemLoadsEachSize)
{
    for (int side : {16, 32, 48}) {
        SCOPED_TRACE(side);
        HICON icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), "ZORVIKWARE", IMAGE_ICON, side, side, 0));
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
