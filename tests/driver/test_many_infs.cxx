// A catalogue with 251 driver INFs: the list stops at 250, and a retry after a
// failed install copies only what is still unmarked.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver_update.h"
#include "driver/inf.h"
#include "fake_platform.h"
#include "test_support.h"

namespace {

// No window parents the system's dialogs.
const uintptr_t parent_window = 0;

// The INF list is global and outlives a test, so TearDown empties it; the entries and marks of one
// test must not reach the next.
class many_infs : public ::testing::Test {
protected:
    void SetUp() override { use_fake_platform(store.path(), temp.path()); }
    void TearDown() override
    {
        clear_driver_infs();
        use_native_platform();
    }
    temp_dir store;
    temp_dir temp;
};

}  // namespace

TEST_F(many_infs, only_the_first_250_are_written_and_listed)
{
    EXPECT_EQ(DRIVER_INF_LIMIT, prepare_inf_copies(&driver.infs));
    EXPECT_EQ(250, driver.infs.count);
    EXPECT_EQ(temp.path() + "inf_000.inf", driver.infs.entry[0].path);
    EXPECT_EQ(temp.path() + "inf_249.inf", driver.infs.entry[249].path);
    EXPECT_TRUE(file_exists(temp / "inf_249.inf"));
    EXPECT_FALSE(file_exists(temp / "inf_250.inf"));
    EXPECT_FALSE(file_exists(temp / "first.txt"));
    EXPECT_EQ(250, prepare_inf_copies(&driver.infs));
}

TEST_F(many_infs, the_installed_scan_marks_each_copy)
{
    ASSERT_EQ(250, prepare_inf_copies(&driver.infs));
    write_file(store / "oem0.inf", read_file(temp / "inf_007.inf"));
    write_file(store / "oem1.inf", read_file(temp / "inf_100.inf"));
    EXPECT_EQ(248, count_infs_needing_install(&driver.infs));
    for (int i = 0; i < 250; i++)
        EXPECT_EQ(i == 7 || i == 100 ? 1 : 0, driver.infs.entry[i].installed) << i;
}

TEST_F(many_infs, a_retry_copies_only_what_is_still_unmarked)
{
    ASSERT_EQ(250, prepare_inf_copies(&driver.infs));
    driver.infs.entry[1].installed = 1;  // found by the scan
    std::string failing = driver.infs.entry[3].path;
    fake.failing_paths = {failing};
    EXPECT_EQ(-1, install_driver_infs(&driver.infs, parent_window, nullptr));
    ASSERT_EQ(3u, fake.copied.size());
    EXPECT_EQ(driver.infs.entry[0].path, fake.copied[0]);
    EXPECT_EQ(driver.infs.entry[2].path, fake.copied[1]);
    EXPECT_EQ(failing, fake.copied[2]);
    EXPECT_EQ(1, driver.infs.entry[0].installed);
    EXPECT_EQ(0, driver.infs.entry[3].installed);
    EXPECT_EQ(0, driver.infs.entry[4].installed);
    // Each copied INF had its one hardware ID updated.
    EXPECT_EQ((std::vector<std::string>{"USB\\VID_1209&PID_000|" + std::string(driver.infs.entry[0].path),
                                        "USB\\VID_1209&PID_002|" + std::string(driver.infs.entry[2].path)}),
              fake.updates);

    fake.copied.clear();
    fake.failing_paths.clear();
    EXPECT_EQ(0, install_driver_infs(&driver.infs, parent_window, nullptr));
    ASSERT_EQ(247u, fake.copied.size());
    EXPECT_EQ(failing, fake.copied[0]);
    for (int i = 0; i < 250; i++)
        EXPECT_EQ(1, driver.infs.entry[i].installed) << i;
}
