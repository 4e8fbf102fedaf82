/* RadioPacket.cpp - packets over 2.4 GHz radio transceivers with an SPI interface
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "RadioPacket.h"

// Drives the transceiver with commands and register accesses over SPI, holding csn low around each
// exchange. begin() leaves the radio listening; send() switches it to transmit, waits for the
// outcome and goes back to listening. Received packets are polled with available() and fetched
// with read().
RadioPacket::RadioPacket(uint8_t ce, uint8_t csn)
{
    this->ce = ce;
    this->csn = csn;
    channel = 76;
}

void RadioPacket::begin(uint8_t channel)
{
    this->channel = channel;
    pinMode(ce, OUTPUT);
    pinMode(csn, OUTPUT);
    digitalWrite(csn, HIGH);
    SPCR = _BV(SPE) | _BV(MSTR);
    writeRegister(0x05, channel);
    writeRegister(0x11, RADIOPACKET_PAYLOAD);
    writeRegister(0x04, 0x3F);  /* 15 retries, 1 ms apart */
    writeRegister(0x00, 0x0F);  /* power up, receive */
    digitalWrite(ce, HIGH);
}

bool RadioPacket::send(const uint8_t *data, uint8_t length)
{
    digitalWrite(ce, LOW);
    writeRegister(0x00, 0x0E);
    digitalWrite(csn, LOW);
    spi(0xA0);
    // Packets have a fixed size: short data is padded with zeros, bytes past 32 are not sent, and
    // the receiver is not told the length.
    for (uint8_t i = 0; i < RADIOPACKET_PAYLOAD; i++)
        spi(i < length ? data[i] : 0);
    digitalWrite(csn, HIGH);
    digitalWrite(ce, HIGH);
    delayMicroseconds(15);
    digitalWrite(ce, LOW);
    uint8_t status;
    unsigned long start = millis();
    // Wait for an acknowledgement (0x20) or for the retries to run out (0x10); if neither comes,
    // the 60 ms limit ends the wait and send() returns false.
    do {
        status = readRegister(0x07);
    } while (!(status & 0x30) && millis() - start < 60);
    // Writing ones clears these flags, or the next send() would see the old result.
    writeRegister(0x07, 0x30);
    writeRegister(0x00, 0x0F);
    digitalWrite(ce, HIGH);
    return status & 0x20;
}

bool RadioPacket::available()
{
    return readRegister(0x07) & 0x40;
}

void RadioPacket::read(uint8_t *data)
{
    digitalWrite(csn, LOW);
    spi(0x61);
    for (uint8_t i = 0; i < RADIOPACKET_PAYLOAD; i++)
        data[i] = spi(0xFF);
    digitalWrite(csn, HIGH);
    // Clear the received flag, or available() would stay true.
    writeRegister(0x07, 0x40);
}

uint8_t RadioPacket::spi(uint8_t out)
{
    SPDR = out;
    while (!(SPSR & _BV(SPIF)))
        ;
    // Each byte sent brings one back, which is why reads send 0xFF as filler.
    return SPDR;
}

void RadioPacket::writeRegister(uint8_t reg, uint8_t value)
{
    digitalWrite(csn, LOW);
    spi(0x20 | reg);
    spi(value);
    digitalWrite(csn, HIGH);
}

uint8_t RadioPacket::readRegister(uint8_t reg)
{
    digitalWrite(csn, LOW);
    // The byte that comes back here is the status, not the register, so it is dropped.
    spi(reg);
    uint8_t value = spi(0xFF);
    digitalWrite(csn, HIGH);
    return value;
}
