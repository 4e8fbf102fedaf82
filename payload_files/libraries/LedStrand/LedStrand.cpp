/* LedStrand.cpp - strands of 74HC595 shift registers driving LEDs
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "LedStrand.h"

// Keeps the LED states in bits and moves them to the chips only in show(), so set(), setByte() and
// clear() change nothing visible by themselves.
LedStrand::LedStrand(uint8_t data, uint8_t clock, uint8_t latch, uint8_t chips)
{
    this->data = data;
    this->clock = clock;
    this->latch = latch;
    this->chips = chips > LEDSTRAND_MAX_CHIPS ? LEDSTRAND_MAX_CHIPS : chips;
    memset(bits, 0, sizeof(bits));
}

void LedStrand::begin()
{
    pinMode(data, OUTPUT);
    pinMode(clock, OUTPUT);
    pinMode(latch, OUTPUT);
    show();
}

void LedStrand::set(uint8_t led, bool on)
{
    if (led >= chips * 8)
        return;
    // LED 10 is bit 2 of bits[1].
    if (on)
        bits[led / 8] |= 1 << (led % 8);
    else
        bits[led / 8] &= ~(1 << (led % 8));
}

void LedStrand::setByte(uint8_t chip, uint8_t value)
{
    if (chip < chips)
        bits[chip] = value;
}

void LedStrand::clear()
{
    memset(bits, 0, sizeof(bits));
}

void LedStrand::show()
{
    digitalWrite(latch, LOW);
    // The first byte sent is pushed furthest down the chain, so the last chip goes first; the
    // rising latch then updates all outputs together.
    for (int8_t chip = chips - 1; chip >= 0; chip--)
        shiftOut(data, clock, MSBFIRST, bits[chip]);
    digitalWrite(latch, HIGH);
}
