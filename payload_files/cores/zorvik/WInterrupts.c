/* WInterrupts.c - attachInterrupt and detachInterrupt for INT0 to INT7
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

static volatile voidFuncPtr handlers[EXTERNAL_NUM_INTERRUPTS];

void attachInterrupt(uint8_t number, void (*handler)(void), uint8_t mode)
{
    if (number >= EXTERNAL_NUM_INTERRUPTS)
        return;
    handlers[number] = handler;
    uint8_t shift = (number & 3) * 2;
    if (number < 4)
        EICRA = (EICRA & ~(3 << shift)) | (mode << shift);
    else
        EICRB = (EICRB & ~(3 << shift)) | (mode << shift);
    EIMSK |= 1 << number;
}

void detachInterrupt(uint8_t number)
{
    if (number >= EXTERNAL_NUM_INTERRUPTS)
        return;
    EIMSK &= ~(1 << number);
    handlers[number] = 0;
}

#define INT_HANDLER(n) ISR(INT##n##_vect) { if (handlers[n]) handlers[n](); }
INT_HANDLER(0)
INT_HANDLER(1)
INT_HANDLER(2)
INT_HANDLER(3)
#if defined(INT4_vect)
INT_HANDLER(4)
INT_HANDLER(5)
INT_HANDLER(6)
INT_HANDLER(7)
#endif
