/* DialServo.h - hobby servos set by angle, with a speed limit for smooth moves
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef DIALSERVO_H
#define DIALSERVO_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define DIALSERVO_MIN_US         544  /* pulse for 0 degrees */
#define DIALSERVO_MAX_US         2400  /* pulse for 180 degrees */

class DialServo {
public:
    DialServo(uint8_t pin);
    void begin();
    /* go to an angle */
    void write(uint8_t degrees);
    /* 0 means as fast as the servo can */
    void setSpeed(uint8_t degrees_per_second);
    /* the angle the servo is at now */
    uint8_t read();
    /* call from loop(); sends a pulse every 20 ms */
    void update();

private:
    uint8_t pin;
    uint16_t current_us, target_us;
    uint16_t step_us;
    unsigned long last_pulse;
};

#endif
