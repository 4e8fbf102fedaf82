// When the install run's steps come. Each of the run's entries is given a
// pause of 1/count s, so that the pauses add up to about one second: where
// timeouts fire on time a step installs one entry and the next comes that
// pause later. Where they fire late (Windows raises a timer to 10 ms and
// fires it on its tick of about 15.6 ms), a step installs every entry whose
// moment has come by the time spent in pauses, and the run still takes about
// one second of them. Times are seconds of install_clock; no toolkit here.
#ifndef ZW_INSTALL_INSTALL_PACE_H
#define ZW_INSTALL_INSTALL_PACE_H

// The pause before the first step.
extern const double first_pause;
// The shortest pause that this platform's timeouts keep.
extern const double shortest_pause;
// A step installs at most this many entries, so that one that fires very late
// still lets the window redraw soon; the steps after it catch up.
enum { MAX_STEP_ENTRIES = 32 };

struct install_pace {
    // The run's entries.
    int count;
    // Time spent between steps since the run started.
    double paused;
    // When the last step (or the start of the run) ended.
    double step_ended;
};

// A monotonic clock in seconds; a test may put its own in its place.
extern double (*install_clock)(void);

// A run of count entries starts at `now`, with first_pause before its first step.
void pace_start(install_pace *pace, double now, int count);
// A step starts at `now` with the entry `position`: how many entries it
// installs, from 1 to MAX_STEP_ENTRIES and no more than remain.
int pace_step_entries(install_pace *pace, double now, int position);
// The step ends at `now` with `position` the next entry (count when every
// entry is done, for the final page): the pause before the next timeout.
double pace_next_pause(install_pace *pace, double now, int position);

#endif
