// The shipped catalogue's pictures: each decodes to what ImageMagick reads
// from its file in payload_files/, and the wizard's four have their sizes.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "picture_compare.h"
#include "ui/png_image.h"

namespace {

bool ends_with(const char *text, const char *tail)
{
    size_t n = strlen(text), m = strlen(tail);
    // The length test comes first, or a short text would be read before its start. For "final.png"
    // and ".png" the comparison starts at 9 - 4 = 5.
    return n >= m && strcmp(text + n - m, tail) == 0;
}

TEST(shipped_pictures, wizard_pictures_have_their_sizes)
{
    struct {
        const char *name;
        int w, h, depth;
    } pictures[] = {{"screenshot.png", 144, 312, 3},
                    {"zorvik_main.png", 320, 113, 4},
                    {"zorvik_icon.png", 100, 60, 4},
                    {"final.png", 490, 242, 4}};
    for (auto &p : pictures) {
        png_image picture(find_payload_entry(p.name));
        EXPECT_EQ(p.w, picture.w()) << p.name;
        EXPECT_EQ(p.h, picture.h()) << p.name;
        EXPECT_EQ(p.depth, picture.d()) << p.name;
    }
}

TEST(shipped_pictures, every_picture_agrees_with_imagemagick)
{
    int pictures = 0, library_pictures = 0;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        const char *name = payload_names[i];
        if (!ends_with(name, ".png"))
            continue;
        pictures++;
        int width, height;
        // Entry names carry their folders, so name and PAYLOAD_DIR together give the file the
        // entry is compared with.
        std::vector<unsigned char> expected = reference_rgba(std::string(PAYLOAD_DIR) + name, width, height);
        png_image picture(i);
        ASSERT_EQ(width, picture.w()) << name;
        ASSERT_EQ(height, picture.h()) << name;
        // Decided by the decoded depth, as this test has no table of expected depths.
        if (picture.d() == 4)
            blacken_transparent(expected);
        EXPECT_EQ("", first_difference(picture_rgba(picture), expected, width)) << name;
        // 10 is the length of "libraries/", so only the start of the name is compared.
        if (strncmp(name, "libraries/", 10) == 0) {
            library_pictures++;
            // The library page has room for 110 pixels above the description.
            EXPECT_LE(picture.h(), 110) << name;
        }
    }
    // Without these totals a loop that matched no name would pass. The 12 library pictures and the
    // wizard's 4 make 16, so adding or removing a picture means changing the numbers here.
    EXPECT_EQ(12, library_pictures);
    EXPECT_EQ(16, pictures);
}

} // namespace
