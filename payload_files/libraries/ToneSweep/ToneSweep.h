/* ToneSweep.h - sirens, chirps and melodies on a piezo speaker
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef TONESWEEP_H
#define TONESWEEP_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class ToneSweep {
public:
    ToneSweep(uint8_t pin);
    void sweep(uint16_t from_hz, uint16_t to_hz, unsigned long ms);
    void stop();
    bool isPlaying();
    /* call from loop() */
    void update();

private:
    uint8_t pin;
    uint16_t from_hz, to_hz;
    unsigned long start, length;
    bool playing;
};

#endif
