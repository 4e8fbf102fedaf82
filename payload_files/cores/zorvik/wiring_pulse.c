/* wiring_pulse.c - pulseIn: the length of a pulse on a pin
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

/* Counts loop turns rather than reading micros(), so it works with
 * interrupts off; about 16 clock cycles per turn. */
unsigned long pulseIn(uint8_t pin, uint8_t state, unsigned long timeout)
{
    if (pin >= ZORVIK_PINS)
        return 0;
    volatile uint8_t *in = zorvik_port_in[pin];
    uint8_t mask = zorvik_pin_mask[pin];
    uint8_t want = state ? mask : 0;
    unsigned long width = 0;
    unsigned long turns = 0;
    unsigned long max_turns = microsecondsToClockCycles(timeout) / 16;

    while ((*in & mask) == want)
        if (turns++ == max_turns)
            return 0;
    while ((*in & mask) != want)
        if (turns++ == max_turns)
            return 0;
    while ((*in & mask) == want) {
        if (turns++ == max_turns)
            return 0;
        width++;
    }
    return clockCyclesToMicroseconds(width * 21 + 16);
}
