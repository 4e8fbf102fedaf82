/* WaveDimmer.h - phase-angle dimming of mains lamps through a zero-cross module
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef WAVEDIMMER_H
#define WAVEDIMMER_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define WAVEDIMMER_HALF_WAVE_US  10000  /* 50 Hz mains; 8333 for 60 Hz */

class WaveDimmer {
public:
    WaveDimmer(uint8_t zero_irq, uint8_t gate_pin);
    void begin();
    /* 0 off to 100 full */
    void set(uint8_t level);

private:
    uint8_t zero_irq, gate_pin;
};

#endif
