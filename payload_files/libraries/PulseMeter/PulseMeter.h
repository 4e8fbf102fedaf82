/* PulseMeter.h - measures frequency and duty cycle of a signal on a pin
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef PULSEMETER_H
#define PULSEMETER_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class PulseMeter {
public:
    PulseMeter(uint8_t pin);
    void begin();
    /* one period; false when no signal came */
    bool measure(unsigned long timeout_us = 1000000UL);
    /* hertz of the last measurement */
    float frequency();
    /* microseconds */
    unsigned long period();
    /* percent of the period spent high */
    float dutyCycle();

private:
    uint8_t pin;
    unsigned long high_us, low_us;
};

#endif
