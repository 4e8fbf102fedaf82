/* FadeWorks.h - timed PWM fades for LEDs, with a brightness curve that looks even
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef FADEWORKS_H
#define FADEWORKS_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class FadeWorks {
public:
    /* a PWM pin */
    FadeWorks(uint8_t pin);
    void begin();
    /* start a fade */
    void fadeTo(uint8_t brightness, unsigned long ms);
    bool fading();
    /* call from loop() */
    void update();
    /* perceived brightness to PWM value */
    uint8_t curve(uint8_t level);

private:
    uint8_t pin;
    uint8_t from, to, level;
    unsigned long start, length;
};

#endif
