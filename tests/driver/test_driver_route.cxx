// Which way the boards get their driver, by the release and the width of the
// system, and what the driver check does on each way, over the fake system.
#include <gtest/gtest.h>

#include "driver/driver_steps.h"
#include "driver/inf.h"
#include "driver/platform.h"
#include "fake_platform.h"
#include "test_support.h"

namespace {

system_release windows(unsigned long major, unsigned long minor, unsigned long build, bool wide)
{
    return {true, major, minor, build, wide};
}

TEST(driver_route, by_release_and_width)
{
    const struct {
        const char *name;
        system_release release;
        driver_route route;
    } cases[] = {
        {"the Linux build", {}, DRIVER_ROUTE_INF},
        {"XP", windows(5, 1, 2600, false), DRIVER_ROUTE_INF},
        {"XP x64", windows(5, 2, 3790, true), DRIVER_ROUTE_INF},
        {"Vista", windows(6, 0, 6002, false), DRIVER_ROUTE_INF},
        {"Vista 64-bit", windows(6, 0, 6002, true), DRIVER_ROUTE_INF},
        {"7", windows(6, 1, 7601, false), DRIVER_ROUTE_INF},
        {"7 64-bit", windows(6, 1, 7601, true), DRIVER_ROUTE_INF},
        {"8", windows(6, 2, 9200, false), DRIVER_ROUTE_INF},
        {"8 64-bit", windows(6, 2, 9200, true), DRIVER_ROUTE_SIGNED_ONLY},
        {"8.1", windows(6, 3, 9600, false), DRIVER_ROUTE_INF},
        {"8.1 64-bit", windows(6, 3, 9600, true), DRIVER_ROUTE_SIGNED_ONLY},
        {"10", windows(10, 0, 10240, false), DRIVER_ROUTE_SYSTEM},
        {"10 64-bit", windows(10, 0, 19045, true), DRIVER_ROUTE_SYSTEM},
        {"11", windows(10, 0, 22631, true), DRIVER_ROUTE_SYSTEM},
        {"a later major release", windows(11, 0, 30000, true), DRIVER_ROUTE_SYSTEM},
        // RtlGetVersion not found: today's way, which XP to 7 take.
        {"an unknown release", windows(0, 0, 0, true), DRIVER_ROUTE_INF},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.route, driver_route_for(&c.release)) << c.name;
    }
}

class driver_check_route : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_fake_platform(store.path(), temp.path());
        driver.scanned = 0;
        driver.installed = 0;
    }
    void TearDown() override
    {
        clear_driver_infs();
        use_native_platform();
        driver.scanned = 0;
        driver.installed = 0;
    }
    temp_dir store;
    temp_dir temp;
};

// Off the route of our INF the check writes no INF copy and scans nothing:
// there is neither anything to install nor a way to install it.
TEST_F(driver_check_route, writes_and_scans_only_on_the_inf_route)
{
    const struct {
        const char *name;
        system_release release;
        int copies;
    } cases[] = {
        {"10", windows(10, 0, 19045, true), 0},
        {"8.1 64-bit", windows(6, 3, 9600, true), 0},
        {"7", windows(6, 1, 7601, true), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_driver_infs();
        driver.scanned = 0;
        fake.release = c.release;
        EXPECT_EQ(driver_route_for(&c.release), system_driver_route());
        driver_decision decision = check_driver(&driver);
        EXPECT_EQ(1, driver.scanned);
        EXPECT_EQ(0, driver.installed);
        EXPECT_EQ(c.copies, driver.infs.count);
        EXPECT_EQ(c.copies > 0, file_exists(temp / "cdc_acm_class.inf"));
        EXPECT_NE(DRIVER_UNPREPARED, decision);
        EXPECT_TRUE(fake.copied.empty());
    }
}

}  // namespace
