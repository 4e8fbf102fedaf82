// The install run's pacing on a simulated event loop: timeouts that fire on
// time, one or a few that fire late, and Windows-like timers. No real time.
#include <math.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "install/install_pace.h"

namespace {

// The shipped catalogue's count.
const int count = 630;

// How the simulated timers fire: `pause` after the step that set them ended,
// raised to `shortest` and then to the next multiple of `tick` when these are
// set, and one step `late_by` seconds late. Each entry's work takes `work` s.
struct timers {
    double work;
    double shortest, tick;
    int late_step;
    double late_by;
};

struct run {
    std::vector<int> entries;  // per step
    double paused = 0;         // seconds between steps, the final page's pause included
};

run simulate(const timers &model)
{
    run result;
    double t = 5000.0;
    install_pace pace;
    pace_start(&pace, t, count);
    double pause = first_pause;
    int position = 0;
    for (int step = 0;; step++) {
        double wait = std::max(pause, model.shortest);
        double fire = t + wait;
        if (model.tick > 0)
            fire = ceil(fire / model.tick) * model.tick;
        if (step == model.late_step)
            fire += model.late_by;
        result.paused += fire - t;
        t = fire;
        if (position == count)
            return result;  // the final page's timeout
        int entries = pace_step_entries(&pace, t, position);
        result.entries.push_back(entries);
        position += entries;
        t += entries * model.work;
        pause = pace_next_pause(&pace, t, position);
    }
}

// When entry k's step is due, in seconds spent in pauses.
double moment(int k)
{
    return first_pause + k * (1.0 / count);
}

struct pace_case {
    const char *name;
    timers model;
    int steps_min, steps_max;
    int late_entries;  // what the late step installs; 0: no late step
    int most_entries;  // no step installs more
    double paused_min, paused_max;
};

TEST(InstallPace, StepsTakeTheEntriesWhoseMomentHasCome)
{
    const int n = count;
    const double exact = 1e-9;
    const pace_case cases[] = {
        // One entry a step and the pauses of old, however long each entry's work.
        {"on time", {0.002, 0, 0, -1, 0}, n, n, 0, 1, moment(n) - exact, moment(n) + exact},
        // The late step takes the 10 entries that came due meanwhile; the
        // next pause is shorter, and the run still pauses 1.01 s in all.
        {"a step 16 ms late", {0.002, 0, 0, 300, 0.016}, n - 10, n - 10, 11, 11, moment(n) - exact,
         moment(n) + exact},
        // Near the end no more than remain; the final page then follows at
        // the shortest pause.
        {"a step very late near the end", {0.002, 0, 0, 625, 1.0}, 626, 626, 5, 5,
         moment(625) + 1.0 + shortest_pause - exact, moment(625) + 1.0 + shortest_pause + exact},
        // At most 32 a step, so the page redraws; the steps after it catch up.
        {"a step very late in the middle", {0.002, 0, 0, 100, 1.0}, 117, 117, MAX_STEP_ENTRIES, MAX_STEP_ENTRIES,
         moment(100) + 1.0 - exact, moment(100) + 1.0 + 17 * shortest_pause + exact},
        // Windows: 10 ms at least and fired on its 15.625 ms tick, one or two
        // ticks a step. About one second, where one entry a step took 630
        // steps of a tick or more, 9.8 s.
        {"Windows timers", {0.0005, 0.010, 0.015625, -1, 0}, 32, 100, 0, 20, moment(n), moment(n) + 0.026},
    };
    for (const pace_case &c : cases) {
        SCOPED_TRACE(c.name);
        run r = simulate(c.model);
        int total = 0;
        for (int e : r.entries)
            total += e;
        EXPECT_EQ(total, n);
        EXPECT_GE((int)r.entries.size(), c.steps_min);
        EXPECT_LE((int)r.entries.size(), c.steps_max);
        EXPECT_LE(*std::max_element(r.entries.begin(), r.entries.end()), c.most_entries);
        if (c.late_entries > 0) {
            ASSERT_LT(c.model.late_step, (int)r.entries.size());
            EXPECT_EQ(r.entries[c.model.late_step], c.late_entries);
            // The steps before it took one entry each, as on time.
            for (int s = 0; s < c.model.late_step; s++)
                ASSERT_EQ(r.entries[s], 1) << "step " << s;
        }
        EXPECT_GE(r.paused, c.paused_min);
        EXPECT_LE(r.paused, c.paused_max);
    }
}

TEST(InstallPace, PausesKeepTheScheduleAndTheShortestPause)
{
    install_pace pace;
    pace_start(&pace, 10.0, count);
    // A first step that fires early still installs its entry.
    EXPECT_EQ(pace_step_entries(&pace, 10.005, 0), 1);
    // On time again: the pause left until entry 1's moment.
    EXPECT_NEAR(pace_next_pause(&pace, 10.020, 1), moment(1) - 0.005, 1e-12);
    // Behind the schedule: never less than the shortest pause.
    EXPECT_EQ(pace_step_entries(&pace, 11.020, 1), MAX_STEP_ENTRIES);
    EXPECT_EQ(pace_next_pause(&pace, 11.030, 1 + MAX_STEP_ENTRIES), shortest_pause);
}

}  // namespace
