#include "install/install_pace.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

const double first_pause = 0.01;
#ifdef _WIN32
// SetTimer raises anything shorter to USER_TIMER_MINIMUM.
const double shortest_pause = 0.010;
#else
const double shortest_pause = 0.0;
#endif

/* ---- Local operations ---- */

static double monotonic_seconds(void)
{
#ifdef _WIN32
    // The performance counter runs from Windows 2000 on; its rate is fixed at boot.
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return (double)count.QuadPart / (double)frequency.QuadPart;
#else
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
#endif
}

// The moment, in time spent in pauses, at which the step of entry k is due
// (k = count: the final page).
static double entry_moment(const install_pace *pace, int k)
{
    return first_pause + k * (1.0 / pace->count);
}

/* ---- Public operations ---- */

double (*install_clock)(void) = monotonic_seconds;

void pace_start(install_pace *pace, double now, int count)
{
    pace->count = count;
    pace->paused = 0;
    pace->step_ended = now;
}

int pace_step_entries(install_pace *pace, double now, int position)
{
    pace->paused += now - pace->step_ended;
    // The step was set for `position`, so that one at least, even early.
    int entries = 1;
    while (position + entries < pace->count && entries < MAX_STEP_ENTRIES &&
           entry_moment(pace, position + entries) <= pace->paused)
        entries++;
    return entries;
}

double pace_next_pause(install_pace *pace, double now, int position)
{
    pace->step_ended = now;
    double pause = entry_moment(pace, position) - pace->paused;
    return pause > shortest_pause ? pause : shortest_pause;
}
