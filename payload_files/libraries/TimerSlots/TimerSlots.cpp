/* TimerSlots.cpp - call functions every so often, or once after a time
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "TimerSlots.h"

// Calls functions from run() once their time has come; a null entry in calls marks a free slot.
TimerSlots::TimerSlots()
{
    for (uint8_t i = 0; i < TIMERSLOTS_COUNT; i++)
        calls[i] = 0;
}

int8_t TimerSlots::every_ms(unsigned long ms, void (*call)(void))
{
    return add(ms, call, false);
}

int8_t TimerSlots::after_ms(unsigned long ms, void (*call)(void))
{
    return add(ms, call, true);
}

void TimerSlots::stop(int8_t slot)
{
    if (slot >= 0 && slot < TIMERSLOTS_COUNT)
        calls[slot] = 0;
}

void TimerSlots::run()
{
    unsigned long now = millis();
    for (uint8_t i = 0; i < TIMERSLOTS_COUNT; i++) {
        // The unsigned difference stays right when millis() wraps around.
        if (calls[i] && now - last[i] >= every[i]) {
            // Step by the interval, not to now, so lateness does not add up: due at 1100 but run
            // at 1130, a 100 ms timer is next due at 1200.
            last[i] += every[i];
            void (*call)(void) = calls[i];
            // Free the slot before the call, so that a timer the function starts in it is not
            // wiped afterwards.
            if (once[i])
                calls[i] = 0;
            call();
        }
    }
}

int8_t TimerSlots::add(unsigned long ms, void (*call)(void), bool single)
{
    for (uint8_t i = 0; i < TIMERSLOTS_COUNT; i++) {
        if (!calls[i]) {
            calls[i] = call;
            every[i] = ms;
            last[i] = millis();
            once[i] = single;
            return i;
        }
    }
    return -1;
}
