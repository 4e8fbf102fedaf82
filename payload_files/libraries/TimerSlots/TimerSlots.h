/* TimerSlots.h - call functions every so often, or once after a time
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef TIMERSLOTS_H
#define TIMERSLOTS_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define TIMERSLOTS_COUNT         8  /* timers at most */

class TimerSlots {
public:
    TimerSlots();
    /* a slot number, or -1 when all are in use */
    int8_t every_ms(unsigned long ms, void (*call)(void));
    /* call once */
    int8_t after_ms(unsigned long ms, void (*call)(void));
    void stop(int8_t slot);
    /* call from loop() */
    void run();
    int8_t add(unsigned long ms, void (*call)(void), bool single);

private:
    void (*calls[TIMERSLOTS_COUNT])(void);
    unsigned long every[TIMERSLOTS_COUNT], last[TIMERSLOTS_COUNT];
    bool once[TIMERSLOTS_COUNT];
};

#endif
