/* PulseMeter.cpp - measures frequency and duty cycle of a signal on a pin
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "PulseMeter.h"

PulseMeter::PulseMeter(uint8_t pin)
{
    this->pin = pin;
    high_us = low_us = 0;
}

void PulseMeter::begin()
{
    pinMode(pin, INPUT);
}

bool PulseMeter::measure(unsigned long timeout_us)
{
    high_us = pulseIn(pin, HIGH, timeout_us);
    low_us = pulseIn(pin, LOW, timeout_us);
    return high_us && low_us;
}

float PulseMeter::frequency()
{
    unsigned long p = period();
    return p ? 1000000.0 / p : 0;
}

unsigned long PulseMeter::period()
{
    return high_us + low_us;
}

float PulseMeter::dutyCycle()
{
    unsigned long p = period();
    return p ? 100.0 * high_us / p : 0;
}
