/* FadeWorks.cpp - timed PWM fades for LEDs, with a brightness curve that looks even
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "FadeWorks.h"

FadeWorks::FadeWorks(uint8_t pin)
{
    this->pin = pin;
    from = to = level = 0;
    start = length = 0;
}

void FadeWorks::begin()
{
    pinMode(pin, OUTPUT);
    analogWrite(pin, 0);
}

void FadeWorks::fadeTo(uint8_t brightness, unsigned long ms)
{
    from = level;
    to = brightness;
    start = millis();
    length = ms;
}

bool FadeWorks::fading()
{
    return level != to;
}

void FadeWorks::update()
{
    unsigned long t = millis() - start;
    if (length == 0 || t >= length)
        level = to;
    else
        level = from + (int)(to - from) * (long)t / (long)length;
    analogWrite(pin, curve(level));
}

uint8_t FadeWorks::curve(uint8_t level)
{
    return (uint16_t)level * level / 255;
}
