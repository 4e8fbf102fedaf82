/* LedStrand.h - strands of 74HC595 shift registers driving LEDs
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef LEDSTRAND_H
#define LEDSTRAND_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define LEDSTRAND_MAX_CHIPS      8  /* chained shift registers */

class LedStrand {
public:
    LedStrand(uint8_t data, uint8_t clock, uint8_t latch, uint8_t chips);
    void begin();
    /* led 0 is the first output of the first chip */
    void set(uint8_t led, bool on);
    void setByte(uint8_t chip, uint8_t value);
    void clear();
    /* send the LEDs' state to the chips */
    void show();

private:
    uint8_t data, clock, latch;
    uint8_t chips;
    uint8_t bits[LEDSTRAND_MAX_CHIPS];
};

#endif
