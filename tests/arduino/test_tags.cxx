// Long release tags: the 63-character tag and the limits of the
// supported-releases text.
#include <gtest/gtest.h>

#include <string>

#include "arduino/recognise.h"
#include "opened_root.h"
#include "test_support.h"

namespace {

// The release that the test recognised last.
arduino_release recognised;

}  // namespace

TEST(Tags, ATagIsCutTo63Characters)
{
    temp_dir dir;
    write_file(dir / "t1.txt", "");
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    EXPECT_EQ(std::string(recognised.tag), "1" + std::string(62, 'a'));
    EXPECT_EQ(recognised.length, 63);
}

TEST(Tags, SupportedReleasesStopAt255AndAfter252)
{
    // 100 + 2 + 100 + 2 + 48 = 252 characters, which is not more than 252, so
    // ", " and the next tag follow, cut at 255; then the walk stops.
    std::string expected = "1" + std::string(99, 'a') + ", 2" + std::string(99, 'b') + ", 3" +
                           std::string(47, 'c') + ", x";
    std::string text = supported_versions_text();
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(std::string(supported_versions_text()), expected) << "the same text every time";
}
