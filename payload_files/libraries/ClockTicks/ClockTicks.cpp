/* ClockTicks.cpp - a software clock of hours, minutes and seconds from millis()
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "ClockTicks.h"

ClockTicks::ClockTicks()
{
    base_seconds = 0;
    base_millis = 0;
    drift_ppm = 0;
}

void ClockTicks::set(uint8_t hour, uint8_t minute, uint8_t second)
{
    base_seconds = hour * 3600UL + minute * 60UL + second;
    base_millis = millis();
}

void ClockTicks::setDrift(long ppm)
{
    drift_ppm = ppm;
}

unsigned long ClockTicks::now()
{
    unsigned long elapsed = millis() - base_millis;
    elapsed -= (long)(elapsed / 1000) * drift_ppm / 1000;
    return (base_seconds + elapsed / 1000) % 86400UL;
}

uint8_t ClockTicks::hour()
{
    return now() / 3600;
}

uint8_t ClockTicks::minute()
{
    return (now() / 60) % 60;
}

uint8_t ClockTicks::second()
{
    return now() % 60;
}
