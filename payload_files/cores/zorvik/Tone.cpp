/* Tone.cpp - tone and noTone: a square wave on any pin, from timer 3
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "wiring_private.h"

static volatile uint8_t *tone_port;
static uint8_t tone_mask;
static volatile uint32_t tone_toggles;
static uint8_t tone_pin = 255;

void tone(uint8_t pin, uint16_t frequency, uint32_t duration)
{
    if (pin >= ZORVIK_PINS || frequency == 0)
        return;
    noTone(tone_pin);
    pinMode(pin, OUTPUT);
    tone_pin = pin;
    tone_port = zorvik_port_out[pin];
    tone_mask = zorvik_pin_mask[pin];
    tone_toggles = duration ? 2UL * frequency * duration / 1000 : 0;
    uint32_t ticks = F_CPU / 2 / frequency;
    uint8_t prescale = _BV(CS30);
    if (ticks > 65535) {
        ticks /= 64;
        prescale = _BV(CS31) | _BV(CS30);
    }
    TCCR3A = 0;
    TCCR3B = _BV(WGM32) | prescale;
    OCR3A = ticks - 1;
    TIMSK3 = _BV(OCIE3A);
}

void noTone(uint8_t pin)
{
    if (pin != tone_pin)
        return;
    TIMSK3 = 0;
    *tone_port &= ~tone_mask;
    tone_pin = 255;
    zorvik_pwm_init();
}

ISR(TIMER3_COMPA_vect)
{
    *tone_port ^= tone_mask;
    if (tone_toggles && --tone_toggles == 0)
        noTone(tone_pin);
}
