// The process settings change cost only: local time stays what the system
// says, a TZ of the user's own is kept, and freed compressor-sized blocks stay
// in the heap for the next archive commit.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include <gtest/gtest.h>

#include "program/process_tuning.h"
#include "test_support.h"

namespace {

// Local broken-down times of a winter, a summer and a leap-day instant.
std::string local_times(void)
{
    static const time_t instants[] = {1293840000, 1309478400, 1330473600};
    std::string out;
    for (time_t t : instants) {
        struct tm tm;
        localtime_r(&t, &tm);
        char text[64];
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z %Z;", &tm);
        out += text;
    }
    return out;
}

struct zone_case {
    const char *tz; // NULL: unset
    const char *expect_tz;
};

TEST(ProcessTuning, LocalTimeAndTimeZoneSettingStayAsTheyWere)
{
    static const zone_case cases[] = {
        {NULL, ":/etc/localtime"},
        {"Europe/Berlin", "Europe/Berlin"},
        {"", ""},
        {"EST5EDT", "EST5EDT"},
    };
    for (const zone_case &c : cases) {
        int status = run_in_child([&c] {
            if (c.tz)
                setenv("TZ", c.tz, 1);
            else
                unsetenv("TZ");
            tzset();
            std::string before = local_times();
            tune_process();
            const char *tz = getenv("TZ");
            if (!tz || strcmp(tz, c.expect_tz) != 0)
                return 1;
            return local_times() == before ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << (c.tz ? c.tz : "(unset)");
    }
}

TEST(ProcessTuning, FreedBlocksOfACommitStayInTheHeap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's heap";
#endif
    int status = run_in_child([] {
        tune_process();
        // Blocks the size of a compressor's window and hash tables.
        enum { BLOCKS = 8, BLOCK = 256 * 1024 };
        void *blocks[BLOCKS];
        for (void *&b : blocks) {
            b = malloc(BLOCK);
            memset(b, 1, BLOCK);
        }
        for (void *b : blocks)
            free(b);
        // Neither mapped on their own nor handed back when freed.
        struct mallinfo2 info = mallinfo2();
        if (info.hblkhd != 0)
            return 1;
        return info.fordblks >= (size_t)BLOCKS * BLOCK ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
