/* EdgeCounter.cpp - counts rising edges on an interrupt pin
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "EdgeCounter.h"

// An interrupt handler increments this one counter, which all EdgeCounter objects share; begin()
// zeroes it and attaches the handler.
static volatile unsigned long edge_count;

static void on_edge(void)
{
    edge_count++;
}

EdgeCounter::EdgeCounter(uint8_t interrupt_number)
{
    this->interrupt_number = interrupt_number;
}

void EdgeCounter::begin()
{
    edge_count = 0;
    attachInterrupt(interrupt_number, on_edge, RISING);
}

void EdgeCounter::end()
{
    detachInterrupt(interrupt_number);
}

unsigned long EdgeCounter::read()
{
    uint8_t saved = SREG;
    // AVR loads the four bytes separately, so an edge in between could mix old and new values.
    cli();
    unsigned long n = edge_count;
    SREG = saved;
    return n;
}

unsigned long EdgeCounter::readAndClear()
{
    uint8_t saved = SREG;
    cli();
    unsigned long n = edge_count;
    // Cleared before interrupts return, so no counted edge is lost.
    edge_count = 0;
    SREG = saved;
    return n;
}
