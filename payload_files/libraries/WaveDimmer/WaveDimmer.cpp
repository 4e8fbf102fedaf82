/* WaveDimmer.cpp - phase-angle dimming of mains lamps through a zero-cross module
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "WaveDimmer.h"

static volatile uint8_t dimmer_gate;
static volatile uint16_t dimmer_delay_us;

/* At each zero cross the timer starts; when it fires the triac gate gets a
 * short pulse and the lamp conducts for the rest of the half wave. */
static void on_zero_cross(void)
{
    digitalWrite(dimmer_gate, LOW);
    TCNT3 = 0;
    OCR3A = dimmer_delay_us * 2;
    TIFR3 = _BV(OCF3A);
    TIMSK3 |= _BV(OCIE3A);
}

ISR(TIMER3_COMPA_vect)
{
    TIMSK3 &= ~_BV(OCIE3A);
    digitalWrite(dimmer_gate, HIGH);
    delayMicroseconds(20);
    digitalWrite(dimmer_gate, LOW);
}

WaveDimmer::WaveDimmer(uint8_t zero_irq, uint8_t gate_pin)
{
    this->zero_irq = zero_irq;
    this->gate_pin = gate_pin;
}

void WaveDimmer::begin()
{
    pinMode(gate_pin, OUTPUT);
    dimmer_gate = gate_pin;
    dimmer_delay_us = WAVEDIMMER_HALF_WAVE_US;
    TCCR3A = 0;
    TCCR3B = _BV(CS31);  /* 0.5 us ticks at 16 MHz */
    attachInterrupt(zero_irq, on_zero_cross, RISING);
}

void WaveDimmer::set(uint8_t level)
{
    if (level > 100)
        level = 100;
    uint8_t saved = SREG;
    cli();
    dimmer_delay_us = (uint32_t)(100 - level) * (WAVEDIMMER_HALF_WAVE_US - 500) / 100 + 100;
    SREG = saved;
}
