#include <string.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "test_support.h"

// Every row of the shipped catalogue is the file of that name in payload_files/.
TEST(ShippedCatalogue, EveryEntryEqualsItsFile)
{
    std::set<std::string> names;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        SCOPED_TRACE(payload_names[i]);
        EXPECT_TRUE(names.insert(payload_names[i]).second);
        std::string disk;
        ASSERT_TRUE(read_file(std::string(PAYLOAD_DIR) + payload_names[i], disk));
        ASSERT_EQ(payload_sizes[i], disk.size());
        EXPECT_EQ(0, memcmp(payload_data[i], disk.data(), disk.size()));
        EXPECT_EQ(find_payload_entry(payload_names[i]), i);
    }
}
