/* Tone.cpp - tone and noTone: a square wave on any pin, from timer 3
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "wiring_private.h"

void noTone(uint8_t pin);

/* Timer 3 makes the tone; the Zorvik 16 has no timer 3 and uses timer 1. */
#ifdef TCCR3A
#define TONE_TCCRA TCCR3A
#define TONE_TCCRB TCCR3B
#define TONE_OCRA OCR3A
#define TONE_TIMSK TIMSK3
#define TONE_WGM _BV(WGM32)
#define TONE_CLK1 _BV(CS30)
#define TONE_CLK64 (_BV(CS31) | _BV(CS30))
#define TONE_IRQ _BV(OCIE3A)
#define TONE_VECTOR TIMER3_COMPA_vect
#else
#define TONE_TCCRA TCCR1A
#define TONE_TCCRB TCCR1B
#define TONE_OCRA OCR1A
#define TONE_TIMSK TIMSK1
#define TONE_WGM _BV(WGM12)
#define TONE_CLK1 _BV(CS10)
#define TONE_CLK64 (_BV(CS11) | _BV(CS10))
#define TONE_IRQ _BV(OCIE1A)
#define TONE_VECTOR TIMER1_COMPA_vect
#endif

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
    uint8_t prescale = TONE_CLK1;
    if (ticks > 65535) {
        ticks /= 64;
        prescale = TONE_CLK64;
    }
    TONE_TCCRA = 0;
    TONE_TCCRB = TONE_WGM | prescale;
    TONE_OCRA = ticks - 1;
    TONE_TIMSK = TONE_IRQ;
}

void noTone(uint8_t pin)
{
    if (pin != tone_pin)
        return;
    TONE_TIMSK = 0;
    *tone_port &= ~tone_mask;
    tone_pin = 255;
    zorvik_pwm_init();
}

ISR(TONE_VECTOR)
{
    *tone_port ^= tone_mask;
    if (tone_toggles && --tone_toggles == 0)
        noTone(tone_pin);
}
