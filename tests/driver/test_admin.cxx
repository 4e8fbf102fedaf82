// The administrator check on Linux: the effective user must be root.
#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/admin.h"
#include "test_support.h"

TEST(admin, root_is_administrator)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    EXPECT_TRUE(is_administrator());
}

TEST(admin, unprivileged_user_is_not)
{
    // 3 when the child still counts as administrator, 0 when not.
    int status = run_unprivileged([] { return is_administrator() ? 3 : 0; });
    EXPECT_EQ(0, status);
}

TEST(admin, dropped_effective_user_is_not_even_with_root_saved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    // Only the effective user counts: a process that could become root again
    // is not allowed in while it runs as someone else.
    int status = run_in_child([] {
        if (seteuid(65534) != 0)
            return 2;
        return is_administrator() ? 3 : 0;
    });
    EXPECT_EQ(0, status);
}
