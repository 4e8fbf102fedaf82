/* ClockTicks.h - a software clock of hours, minutes and seconds from millis()
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef CLOCKTICKS_H
#define CLOCKTICKS_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class ClockTicks {
public:
    ClockTicks();
    void set(uint8_t hour, uint8_t minute, uint8_t second);
    /* parts per million the crystal runs fast (positive) or slow */
    void setDrift(long ppm);
    /* seconds since midnight */
    unsigned long now();
    uint8_t hour();
    uint8_t minute();
    uint8_t second();

private:
    unsigned long base_seconds;
    unsigned long base_millis;
    long drift_ppm;
};

#endif
