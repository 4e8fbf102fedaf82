#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "test_support.h"

// The fixture catalogue's rows, in the order of its payload.list.
static const char *const fixture_names[] = {
    "zorvik.exe", "empty.txt", "dir/sub/file name.txt", "dir/Base$10.class", "dir/text.txt",
};

TEST(Catalogue, RowsFollowTheListAndHoldTheFilesBytes)
{
    ASSERT_EQ(PAYLOAD_COUNT, 5);
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        SCOPED_TRACE(fixture_names[i]);
        EXPECT_STREQ(payload_names[i], fixture_names[i]);
        std::string disk = read_file(std::string(FIXTURE_DIR) + fixture_names[i]);
        ASSERT_EQ(payload_sizes[i], disk.size());
        EXPECT_EQ(0, memcmp(payload_data[i], disk.data(), disk.size()));
    }
}

TEST(Catalogue, FindPayloadEntry)
{
    struct {
        const char *name;
        int index;
    } cases[] = {
        {"zorvik.exe", 0},  // index 0 is a real entry
        {"empty.txt", 1},
        {"dir/sub/file name.txt", 2},
        {"dir/Base$10.class", 3},
        {"dir/text.txt", 4},
        {"ZORVIK.EXE", -1},  // no case folding
        {"dir\\text.txt", -1},  // no separator conversion
        {" zorvik.exe", -1},  // no trimming
        {"zorvik.exe ", -1},
        {"dir/text", -1},  // no prefix match
        {"text.txt", -1},  // no suffix match
        {"", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_payload_entry(c.name), c.index);
    }
    EXPECT_EQ(find_payload_entry(nullptr), -1);
}

TEST(Catalogue, EntriesAreNotTerminatedAndEmptyEntryHasSizeZero)
{
    int empty = find_payload_entry("empty.txt");
    EXPECT_EQ(payload_sizes[empty], 0u);
    // The bytes lie one after the other: the byte after an entry is the
    // next entry's first byte, not a NUL, so readers must stop at the size.
    int text = find_payload_entry("dir/sub/file name.txt");
    std::string bytes((const char *)payload_data[text], payload_sizes[text]);
    EXPECT_EQ(bytes, "a blank in the name\n");
    EXPECT_EQ(payload_data[text][payload_sizes[text]], 'i');
}
