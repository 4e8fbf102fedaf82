/* ToneSweep.cpp - sirens, chirps and melodies on a piezo speaker
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "ToneSweep.h"

ToneSweep::ToneSweep(uint8_t pin)
{
    this->pin = pin;
    playing = false;
}

void ToneSweep::sweep(uint16_t from_hz, uint16_t to_hz, unsigned long ms)
{
    this->from_hz = from_hz;
    this->to_hz = to_hz;
    start = millis();
    length = ms;
    playing = true;
}

void ToneSweep::stop()
{
    noTone(pin);
    playing = false;
}

bool ToneSweep::isPlaying()
{
    return playing;
}

void ToneSweep::update()
{
    if (!playing)
        return;
    unsigned long t = millis() - start;
    if (t >= length) {
        stop();
        return;
    }
    long hz = from_hz + ((long)to_hz - from_hz) * (long)t / (long)length;
    tone(pin, hz);
}
