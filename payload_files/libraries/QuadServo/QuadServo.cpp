/* QuadServo.cpp - four servos driven together from one timer
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "QuadServo.h"

// Pulses the servos one after another from the timer 1 compare interrupt, which reads the pins and
// pulse lengths kept here. attach() fills an entry and starts the timer with the first servo.
// write() and writeMicroseconds() only change a pulse length, which the interrupt then picks up by
// itself.
static volatile uint8_t quad_pins[QUADSERVO_COUNT];
static volatile uint16_t quad_pulse[QUADSERVO_COUNT];
static volatile uint8_t quad_current;

/* Timer 1 at 2 MHz; each servo gets a 5 ms slot of the 20 ms frame. */
static void start_timer(void)
{
    TCCR1A = 0;
    TCCR1B = _BV(WGM12) | _BV(CS11);
    OCR1A = 2 * 5000;
    TIMSK1 |= _BV(OCIE1A);
}

ISR(TIMER1_COMPA_vect)
{
    static uint8_t high;
    // The two parts of a slot add up to 5 ms: a 1500 us pulse gives 3000 ticks high, then 7000
    // low.
    if (high) {
        digitalWrite(quad_pins[quad_current], LOW);
        OCR1A = 2 * (5000 - quad_pulse[quad_current]);
        quad_current = (quad_current + 1) % QUADSERVO_COUNT;
        high = 0;
    } else {
        digitalWrite(quad_pins[quad_current], HIGH);
        OCR1A = 2 * quad_pulse[quad_current];
        high = 1;
    }
}

QuadServo::QuadServo()
{
    used = 0;
}

int8_t QuadServo::attach(uint8_t pin)
{
    if (used >= QUADSERVO_COUNT)
        return -1;
    pins[used] = pin;
    pinMode(pin, OUTPUT);
    quad_pins[used] = pin;
    quad_pulse[used] = 1500;
    if (used == 0)
        start_timer();
    return used++;
}

void QuadServo::write(uint8_t servo, uint8_t degrees)
{
    if (servo >= used)
        return;
    // 90 degrees gives 600 + 90 * 10 = 1500 us.
    uint16_t us = map(constrain(degrees, 0, 180), 0, 180, 600, 2400);
    uint8_t saved = SREG;
    // An AVR stores the 16-bit value in two steps, so the interrupt must not read it half written;
    // restoring SREG keeps the caller's interrupt state.
    cli();
    quad_pulse[servo] = us;
    SREG = saved;
}

void QuadServo::writeMicroseconds(uint8_t servo, uint16_t us)
{
    if (servo < used) {
        uint8_t saved = SREG;
        cli();
        quad_pulse[servo] = constrain(us, 500, 2500);
        SREG = saved;
    }
}
