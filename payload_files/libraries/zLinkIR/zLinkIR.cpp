/* zLinkIR.cpp - infrared data link between two boards (IrDA-like pulses)
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "zLinkIR.h"

// Bytes travel as ten-slot frames in which write() flashes for a 0 bit and stays dark for a 1,
// while read() waits for the receiver pin to go low and then builds a byte from eight bit-long
// windows.
ZLinkIR::ZLinkIR(uint8_t rx, uint8_t tx)
{
    this->rx = rx;
    this->tx = tx;
}

void ZLinkIR::begin()
{
    pinMode(rx, INPUT);
    pinMode(tx, OUTPUT);
    digitalWrite(tx, LOW);
}

void ZLinkIR::write(uint8_t c)
{
    const unsigned int bit_us = 1000000UL / ZLINKIR_BAUD;
    uint16_t frame = ((uint16_t)c << 1) | 0x200;  /* start bit 0, stop bit 1 */
    for (uint8_t i = 0; i < 10; i++) {
        if (!((frame >> i) & 1)) {
            digitalWrite(tx, HIGH);
            // At 2400 baud bit_us is 416, so the flash lasts 78 us and the dark rest 338 us;
            // subtracting keeps the slot at 416 despite the rounding.
            delayMicroseconds(bit_us * 3 / 16);
            digitalWrite(tx, LOW);
            delayMicroseconds(bit_us - bit_us * 3 / 16);
        } else {
            delayMicroseconds(bit_us);
        }
    }
}

int ZLinkIR::read(unsigned long timeout_ms)
{
    const unsigned int bit_us = 1000000UL / ZLINKIR_BAUD;
    unsigned long start = millis();
    while (digitalRead(rx) == HIGH)
        if (millis() - start > timeout_ms)
            return -1;
    delayMicroseconds(bit_us + bit_us / 4);
    uint8_t c = 0;
    for (uint8_t i = 0; i < 8; i++) {
        bool flash = false;
        unsigned long t = micros();
        // The pin is polled for the whole window because a flash fills only part of it and a
        // single sample could miss it.
        while (micros() - t < bit_us)
            if (digitalRead(rx) == LOW)
                flash = true;
        if (!flash)
            c |= 1 << i;
    }
    return c;
}
