// png_image against an independent decoder: every fixture is decoded by
// ImageMagick too, and the pixels must agree.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "picture_compare.h"
#include "ui/png_image.h"
#include "test_support.h"

namespace {

struct picture_case {
    const char *name;
    // 0 is grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA.
    int colour_type; // as in the PNG header
    int bit_depth;
    bool interlaced;
    bool transparency_chunk;
    // Follows from the other fields: grey gives 1, RGB and palette give 3, and an alpha channel or
    // a tRNS chunk adds 1. Samples of 16 bits are cut to 8, so rgb_16.png has 3 and not 6.
    int depth; // bytes per pixel png_image must deliver
};

const picture_case cases[] = {
    {"grey_1.png", 0, 1, false, false, 1},
    {"grey_2.png", 0, 2, false, false, 1},
    {"grey_4.png", 0, 4, false, false, 1},
    {"grey_8.png", 0, 8, false, false, 1},
    {"grey_16.png", 0, 16, false, false, 1},
    {"grey_2_trns.png", 0, 2, false, true, 2},
    {"grey_8_trns.png", 0, 8, false, true, 2},
    {"grey_16_trns.png", 0, 16, false, true, 2},
    {"grey_1_interlaced.png", 0, 1, true, false, 1},
    {"grey_4_interlaced.png", 0, 4, true, false, 1},
    {"grey_alpha_8.png", 4, 8, false, false, 2},
    {"grey_alpha_16.png", 4, 16, false, false, 2},
    {"grey_alpha_8_interlaced.png", 4, 8, true, false, 2},
    {"rgb_8.png", 2, 8, false, false, 3},
    {"rgb_16.png", 2, 16, false, false, 3},
    {"rgb_8_trns.png", 2, 8, false, true, 4},
    {"rgb_16_trns.png", 2, 16, false, true, 4},
    {"rgb_16_interlaced.png", 2, 16, true, false, 3},
    {"rgba_8.png", 6, 8, false, false, 4},
    {"rgba_16.png", 6, 16, false, false, 4},
    {"rgba_8_interlaced.png", 6, 8, true, false, 4},
    {"palette_1.png", 3, 1, false, false, 3},
    {"palette_2.png", 3, 2, false, false, 3},
    {"palette_4.png", 3, 4, false, false, 3},
    {"palette_8.png", 3, 8, false, false, 3},
    {"palette_4_trns.png", 3, 4, false, true, 4},
    {"palette_4_alpha.png", 3, 4, false, true, 4},
    {"palette_8_trns.png", 3, 8, false, true, 4},
    {"palette_2_trns_interlaced.png", 3, 2, true, true, 4},
    {"noise.png", 2, 8, false, false, 3},
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const picture_case &c, std::ostream *os)
{
    *os << c.name;
}

std::string fixture(const char *name)
{
    return std::string(FIXTURE_DIR) + name;
}

// The header fields and whether the file has a tRNS chunk,
// read from the file itself, so the table above is known to hold.
void read_header(const std::string &bytes, int &colour_type, int &bit_depth, bool &interlaced,
                 bool &transparency)
{
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, checksum 4.
    // The fixed offsets below need all 33.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char *b = (const unsigned char *)bytes.data();
    ASSERT_EQ(0, memcmp(b, "\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(0, memcmp(b + 12, "IHDR", 4));
    // The chunk's data starts at 16 with width and height, 4 bytes each, so the bit depth is at
    // 24, the colour type at 25 and the interlace method at 28.
    bit_depth = b[24];
    colour_type = b[25];
    interlaced = b[28] != 0;
    transparency = false;
    size_t p = 8;
    while (p + 8 <= bytes.size()) {
        uint32_t length = (uint32_t)b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3];
        if (memcmp(b + p + 4, "tRNS", 4) == 0)
            transparency = true;
        // The length counts the data alone; length field, type and checksum add 12. IHDR with its
        // 13 bytes moves p from 8 to 33. The cast keeps a huge length from wrapping in 32 bits
        // where size_t is wider.
        p += 12 + (size_t)length;
    }
}

std::vector<unsigned char> raw_pixels(const png_image &picture)
{
    size_t count = (size_t)picture.w() * picture.h() * picture.d();
    return std::vector<unsigned char>(picture.array, picture.array + count);
}

// Adds nothing of its own; it carries the table row to the test, which runs once per row.
class decoding : public ::testing::TestWithParam<picture_case> {};

TEST_P(decoding, agrees_with_imagemagick)
{
    const picture_case &c = GetParam();
    int colour_type, bit_depth;
    bool interlaced, transparency;
    read_header(read_file(fixture(c.name)), colour_type, bit_depth, interlaced, transparency);
    // A fixture replaced by one of another kind fails here, before its pixels are compared under
    // wrong assumptions.
    ASSERT_EQ(c.colour_type, colour_type);
    ASSERT_EQ(c.bit_depth, bit_depth);
    ASSERT_EQ(c.interlaced, interlaced);
    ASSERT_EQ(c.transparency_chunk, transparency);

    int width, height;
    // The reference is read from the fixture folder, while png_image looks the name up in the
    // catalogue, so each fixture has to be in both.
    std::vector<unsigned char> expected = reference_rgba(fixture(c.name), width, height);
    png_image picture(c.name);
    ASSERT_EQ(width, picture.w());
    ASSERT_EQ(height, picture.h());
    ASSERT_EQ(c.depth, picture.d());
    ASSERT_NE(nullptr, picture.array);
    // In FLTK this flag means the image owns its pixel array and frees it.
    ASSERT_EQ(1, picture.alloc_array);

    if (c.depth == 2 || c.depth == 4) {
        int coloured_transparent = 0;
        // Counts pixels with alpha 0 whose colour isn't black. Without one, blackening and keeping
        // the colour would give equal results and the comparison below would prove neither.
        for (size_t i = 0; i < expected.size(); i += 4)
            if (expected[i + 3] == 0 && (expected[i] || expected[i + 1] || expected[i + 2]))
                coloured_transparent++;
        EXPECT_GT(coloured_transparent, 0) << "the fixture has no transparent pixel with a colour";
    }
    // Full colour pictures show transparent pixels black; grey keeps its value.
    if (c.depth == 4)
        blacken_transparent(expected);
    EXPECT_EQ("", first_difference(picture_rgba(picture), expected, width));
}

INSTANTIATE_TEST_SUITE_P(fixtures, decoding, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<picture_case> &info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so the 4
                             // characters of ".png" go: "grey_1.png" becomes "grey_1".
                             return name.substr(0, name.size() - 4);
                         });

TEST(png_image, interlaced_picture_equals_the_same_image_without_interlacing)
{
    const char *pairs[][2] = {
        {"grey_1_interlaced.png", "grey_1.png"},
        {"grey_4_interlaced.png", "grey_4.png"},
        {"grey_alpha_8_interlaced.png", "grey_alpha_8.png"},
        {"rgb_16_interlaced.png", "rgb_16.png"},
        {"rgba_8_interlaced.png", "rgba_8.png"},
    };
    for (auto &pair : pairs) {
        png_image interlaced(pair[0]), plain(pair[1]);
        // Two pictures that both failed to load would be equal in everything, so the plain one
        // must have a size first.
        ASSERT_GT(plain.w(), 0) << pair[1];
        EXPECT_EQ(plain.w(), interlaced.w()) << pair[0];
        EXPECT_EQ(plain.h(), interlaced.h()) << pair[0];
        EXPECT_EQ(plain.d(), interlaced.d()) << pair[0];
        // Compared inside EXPECT_TRUE so that a failure doesn't print both pixel lists.
        EXPECT_TRUE(raw_pixels(plain) == raw_pixels(interlaced)) << pair[0];
    }
}

TEST(png_image, both_constructors_decode_the_same_entry)
{
    int index = find_payload_entry("palette_4_trns.png");
    ASSERT_GE(index, 0);
    png_image by_index(index), by_name("palette_4_trns.png");
    ASSERT_EQ(4, by_index.d());
    EXPECT_EQ(by_name.w(), by_index.w());
    EXPECT_EQ(by_name.h(), by_index.h());
    EXPECT_TRUE(raw_pixels(by_name) == raw_pixels(by_index));
}

TEST(png_image, whatever_is_no_picture_leaves_it_empty)
{
    // PAYLOAD_COUNT is the first index past the end, -1 the one before the start. The last two
    // names belong to entries that exist but can't be decoded.
    std::vector<png_image *> pictures = {
        new png_image(-1),
        new png_image(PAYLOAD_COUNT),
        new png_image(find_payload_entry("missing.png")),
        new png_image("missing.png"),
        new png_image("RGB_8.png"), // names are matched with their letter case
        new png_image("rgb_8"),     // and whole
        new png_image((const char *)nullptr),
        new png_image("not_a_picture.txt"),
        new png_image("truncated_header.png"),
    };
    for (size_t i = 0; i < pictures.size(); i++) {
        EXPECT_EQ(0, pictures[i]->w()) << "case " << i;
        EXPECT_EQ(0, pictures[i]->h()) << "case " << i;
        // An empty picture still reports depth 3, so depth can't be used to tell whether loading
        // worked; the width or the array can.
        EXPECT_EQ(3, pictures[i]->d()) << "case " << i;
        EXPECT_EQ(nullptr, pictures[i]->array) << "case " << i;
        delete pictures[i];
    }
}

// A picture cut inside its image data keeps the header's size and the rows
// decoded before the cut. The row at the cut may have been finished from the
// reader's zero fill before libpng noticed the damaged chunk; every row after
// it was never delivered and is zero, not stale memory.
TEST(png_image, truncated_picture_keeps_its_decoded_rows_and_zeros_the_rest)
{
    png_image whole("noise.png"), cut("truncated.png");
    ASSERT_EQ(64, whole.w());
    ASSERT_EQ(64, cut.w());
    ASSERT_EQ(48, cut.h());
    ASSERT_EQ(3, cut.d());
    ASSERT_NE(nullptr, cut.array);
    std::vector<unsigned char> expected = raw_pixels(whole), got = raw_pixels(cut);
    ASSERT_EQ(expected.size(), got.size());
    size_t row_bytes = 64 * 3;
    // Counts the leading rows that equal the whole picture's, 192 bytes each, and stops at the
    // first that differs.
    int decoded = 0;
    while (decoded < 48 && memcmp(&got[decoded * row_bytes], &expected[decoded * row_bytes], row_bytes) == 0)
        decoded++;
    // The file is cut at half its size, so some rows but not all are there.
    EXPECT_GT(decoded, 0);
    // Leaves at least one row after the one at the cut, so the loop below has something to check.
    // With 20 rows decoded it starts at byte 21 * 192 = 4032.
    EXPECT_LT(decoded + 1, 48);
    for (size_t i = (decoded + 1) * row_bytes; i < got.size(); i++)
        ASSERT_EQ(0, got[i]) << "byte " << i << " of a row after the cut";
}

} // namespace
