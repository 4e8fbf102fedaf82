/* QuadServo.h - four servos driven together from one timer
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef QUADSERVO_H
#define QUADSERVO_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define QUADSERVO_COUNT          4

class QuadServo {
public:
    QuadServo();
    /* returns the servo number, or -1 when four are in use */
    int8_t attach(uint8_t pin);
    void write(uint8_t servo, uint8_t degrees);
    void writeMicroseconds(uint8_t servo, uint16_t us);

private:
    uint8_t pins[QUADSERVO_COUNT];
    uint8_t used;
};

#endif
