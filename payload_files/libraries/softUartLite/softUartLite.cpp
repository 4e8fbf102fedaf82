/* softUartLite.cpp - a small transmit-and-receive serial port on any two pins
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "softUartLite.h"

// Bytes are sent and received by timing bits with delayMicroseconds() from bit_us, which begin()
// derives from the baud rate: a low start bit, eight data bits with the lowest first, then a high
// stop bit.
SoftUartLite::SoftUartLite(uint8_t rx, uint8_t tx)
{
    this->rx = rx;
    this->tx = tx;
    bit_us = 104;
}

void SoftUartLite::begin(long baud)
{
    bit_us = 1000000L / baud;
    pinMode(rx, INPUT_PULLUP);
    pinMode(tx, OUTPUT);
    digitalWrite(tx, HIGH);
}

void SoftUartLite::write(uint8_t c)
{
    // A handler running between two bits would stretch one, so interrupts stay off; restoring SREG
    // leaves them off if the caller had them off.
    uint8_t saved = SREG;
    cli();
    digitalWrite(tx, LOW);
    delayMicroseconds(bit_us);
    for (uint8_t i = 0; i < 8; i++) {
        digitalWrite(tx, (c >> i) & 1);
        delayMicroseconds(bit_us);
    }
    digitalWrite(tx, HIGH);
    SREG = saved;
    delayMicroseconds(bit_us);
}

void SoftUartLite::print(const char *text)
{
    while (*text)
        write(*text++);
}

int SoftUartLite::read(unsigned long timeout_ms)
{
    unsigned long start = millis();
    while (digitalRead(rx) == HIGH)
        if (millis() - start >= timeout_ms)
            return -1;
    uint8_t saved = SREG;
    cli();
    // One and a half bits after the start edge is the middle of bit 0: at 9600 baud, 104 + 52 =
    // 156 us.
    delayMicroseconds(bit_us + bit_us / 2);
    uint8_t c = 0;
    for (uint8_t i = 0; i < 8; i++) {
        c |= digitalRead(rx) << i;
        delayMicroseconds(bit_us);
    }
    SREG = saved;
    return c;
}
