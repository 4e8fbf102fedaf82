/* BeamLink.cpp - 433 MHz ASK radio modules: short messages with a checksum
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "BeamLink.h"

// Sends and receives framed messages by timing the pins in software. A frame is a preamble of 0xAA
// bytes, the marker 0x2D, a length, the data and a sum; receive() looks for the marker and checks
// the rest. Both directions block while they run.
BeamLink::BeamLink(uint8_t tx_pin, uint8_t rx_pin)
{
    this->tx_pin = tx_pin;
    this->rx_pin = rx_pin;
    received = 0;
}

void BeamLink::begin()
{
    pinMode(tx_pin, OUTPUT);
    pinMode(rx_pin, INPUT);
    digitalWrite(tx_pin, LOW);
}

void BeamLink::send(const uint8_t *data, uint8_t length)
{
    if (length > BEAMLINK_MAX_MESSAGE)
        length = BEAMLINK_MAX_MESSAGE;
    for (uint8_t i = 0; i < 8; i++)
        sendByte(0xAA);
    sendByte(0x2D);
    sendByte(length);
    // The sum includes the length and wraps at 256: length 2 with data 0xFF, 0x01 gives 258, sent
    // as 2.
    uint8_t sum = length;
    for (uint8_t i = 0; i < length; i++) {
        sendByte(data[i]);
        sum += data[i];
    }
    sendByte(sum);
    digitalWrite(tx_pin, LOW);
}

uint8_t BeamLink::receive(uint8_t *data, uint8_t size)
{
    unsigned long start = millis();
    // Subtracting unsigned times stays correct when millis() wraps. The limit is tested between
    // attempts, so a frame already started is read to its end.
    while (millis() - start < 100) {
        if (readByte() != 0x2D)
            continue;
        uint8_t length = readByte();
        // Checked before any byte is stored, so data is never written past size.
        if (length > BEAMLINK_MAX_MESSAGE || length > size)
            continue;
        uint8_t sum = length;
        for (uint8_t i = 0; i < length; i++) {
            // Bytes land in the caller's buffer before the sum is checked, so its contents count
            // only when the result is nonzero.
            data[i] = readByte();
            sum += data[i];
        }
        if (readByte() == sum)
            return length;
    }
    return 0;
}

void BeamLink::sendByte(uint8_t b)
{
    for (uint8_t i = 0; i < 8; i++) {
        /* Manchester: a 1 is high then low, a 0 low then high */
        uint8_t one = (b >> (7 - i)) & 1;
        digitalWrite(tx_pin, one);
        delayMicroseconds(BEAMLINK_BIT_US / 2);
        digitalWrite(tx_pin, !one);
        delayMicroseconds(BEAMLINK_BIT_US / 2);
    }
}

uint8_t BeamLink::readByte()
{
    uint8_t b = 0;
    for (uint8_t i = 0; i < 8; i++) {
        // Samples 125 us into the 500 us bit, inside the first half, where the Manchester level
        // equals the bit itself; the remaining 375 us complete the bit.
        delayMicroseconds(BEAMLINK_BIT_US / 4);
        b = (b << 1) | digitalRead(rx_pin);
        delayMicroseconds(BEAMLINK_BIT_US * 3 / 4);
    }
    return b;
}
