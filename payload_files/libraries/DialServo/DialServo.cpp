/* DialServo.cpp - hobby servos set by angle, with a speed limit for smooth moves
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "DialServo.h"

// Turns an angle into a pulse width and sends it from update(), which must be called often.
// write() sets the target, and update() moves the current width towards it one step per pulse, or
// write() jumps there when no speed is set.
DialServo::DialServo(uint8_t pin)
{
    this->pin = pin;
    current_us = target_us = 1500;
    step_us = 0;
    last_pulse = 0;
}

void DialServo::begin()
{
    pinMode(pin, OUTPUT);
}

void DialServo::write(uint8_t degrees)
{
    if (degrees > 180)
        degrees = 180;
    // For example, 90 degrees gives 544 + 90 * 1856 / 180 = 1472 us.
    target_us = map(degrees, 0, 180, DIALSERVO_MIN_US, DIALSERVO_MAX_US);
    if (step_us == 0)
        current_us = target_us;
}

void DialServo::setSpeed(uint8_t degrees_per_second)
{
    // Microseconds per pulse at 50 pulses a second: 60 degrees per second gives 12.
    step_us = (uint16_t)((long)degrees_per_second * (DIALSERVO_MAX_US - DIALSERVO_MIN_US) / 180 / 50);
}

uint8_t DialServo::read()
{
    return map(current_us, DIALSERVO_MIN_US, DIALSERVO_MAX_US, 0, 180);
}

void DialServo::update()
{
    if (millis() - last_pulse < 20)
        return;
    last_pulse = millis();
    if (step_us && current_us < target_us)
        current_us = min(target_us, current_us + step_us);
    else if (step_us && current_us > target_us)
        current_us = max(target_us, current_us - step_us);
    // With interrupts off, no handler can stretch the pulse and shift the angle.
    uint8_t saved = SREG;
    cli();
    digitalWrite(pin, HIGH);
    delayMicroseconds(current_us);
    digitalWrite(pin, LOW);
    SREG = saved;
}
