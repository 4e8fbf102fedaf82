/* wiring_shift.c - shiftOut and shiftIn, one bit per clock pulse
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

void shiftOut(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order, uint8_t value)
{
    for (uint8_t i = 0; i < 8; i++) {
        if (bit_order == LSBFIRST)
            digitalWrite(data_pin, !!(value & (1 << i)));
        else
            digitalWrite(data_pin, !!(value & (1 << (7 - i))));
        digitalWrite(clock_pin, HIGH);
        digitalWrite(clock_pin, LOW);
    }
}

uint8_t shiftIn(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order)
{
    uint8_t value = 0;
    for (uint8_t i = 0; i < 8; i++) {
        digitalWrite(clock_pin, HIGH);
        if (bit_order == LSBFIRST)
            value |= digitalRead(data_pin) << i;
        else
            value |= digitalRead(data_pin) << (7 - i);
        digitalWrite(clock_pin, LOW);
    }
    return value;
}
