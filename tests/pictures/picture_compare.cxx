#include "picture_compare.h"

#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include "ui/png_image.h"
#include "test_support.h"

std::vector<unsigned char> reference_rgba(const std::string &path, int &width, int &height)
{
    int status = -1;
    std::string size = run_command("identify -format '%w %h' " + shell_quote(path), &status);
    // Zeros stand if the size can't be read, so the length check below fails too.
    width = height = 0;
    EXPECT_EQ(0, status) << path;
    EXPECT_EQ(2, sscanf(size.c_str(), "%d %d", &width, &height)) << size;
    std::string raw = run_command("convert " + shell_quote(path) + " -endian MSB -depth 16 rgba:-", &status);
    EXPECT_EQ(0, status) << path;
    std::vector<unsigned char> rgba(raw.size() / 2);
    // Samples are big-endian pairs: of 0x12 0x34, 0x12 is kept.
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = (unsigned char)raw[2 * i];
    EXPECT_EQ((size_t)width * height * 4, rgba.size()) << path;
    return rgba;
}

std::vector<unsigned char> picture_rgba(const png_image &picture)
{
    std::vector<unsigned char> rgba;
    const unsigned char *p = picture.array;
    int d = picture.d();
    for (int i = 0; i < picture.w() * picture.h(); i++, p += d) {
        // Depths 1 and 2 hold one grey value, repeated for all three colours.
        unsigned char r = p[0], g = d >= 3 ? p[1] : p[0], b = d >= 3 ? p[2] : p[0];
        unsigned char a = d == 2 ? p[1] : d == 4 ? p[3] : 255;
        rgba.insert(rgba.end(), {r, g, b, a});
    }
    return rgba;
}

void blacken_transparent(std::vector<unsigned char> &rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i + 3] == 0)
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
}

std::string first_difference(const std::vector<unsigned char> &got, const std::vector<unsigned char> &expected,
                             int width)
{
    if (got.size() != expected.size())
        return "sizes differ: " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    for (size_t i = 0; i + 3 < got.size(); i += 4) {
        if (memcmp(&got[i], &expected[i], 4) == 0)
            continue;
        char text[160];
        // With width 64, i = 520 is pixel 130: column 2, row 2.
        snprintf(text, sizeof text, "pixel %d,%d: got %d %d %d %d, ImageMagick %d %d %d %d",
                 (int)(i / 4) % width, (int)(i / 4) / width, got[i], got[i + 1], got[i + 2], got[i + 3],
                 expected[i], expected[i + 1], expected[i + 2], expected[i + 3]);
        return text;
    }
    return "";
}
