/* InfraBeam.cpp - receives and sends infrared remote control codes (NEC style)
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "InfraBeam.h"

InfraBeam::InfraBeam(uint8_t rx_pin, uint8_t tx_pin)
{
    this->rx_pin = rx_pin;
    this->tx_pin = tx_pin;
}

void InfraBeam::begin()
{
    pinMode(rx_pin, INPUT);
    pinMode(tx_pin, OUTPUT);
}

unsigned long InfraBeam::receive()
{
    /* the receiver module's output is low while it sees the 38 kHz carrier */
    if (digitalRead(rx_pin) == HIGH)
        return 0;
    unsigned long lead = pulseIn(rx_pin, HIGH, 10000);
    if (lead > 2000 && lead < 2500)
        return INFRABEAM_REPEAT;
    if (lead < 4000 || lead > 5000)
        return 0;
    unsigned long code = 0;
    for (uint8_t i = 0; i < 32; i++) {
        unsigned long space = pulseIn(rx_pin, HIGH, 3000);
        if (space == 0)
            return 0;
        code = (code << 1) | (space > 1000);
    }
    return code;
}

void InfraBeam::send(unsigned long code)
{
    mark(9000);
    space(4500);
    for (uint8_t i = 0; i < 32; i++) {
        mark(560);
        space((code & 0x80000000UL) ? 1690 : 560);
        code <<= 1;
    }
    mark(560);
}

void InfraBeam::mark(unsigned int us)
{
    /* 38 kHz: 13 us on, 13 us off */
    for (unsigned int t = 0; t < us; t += 26) {
        digitalWrite(tx_pin, HIGH);
        delayMicroseconds(13);
        digitalWrite(tx_pin, LOW);
        delayMicroseconds(13);
    }
}

void InfraBeam::space(unsigned int us)
{
    digitalWrite(tx_pin, LOW);
    delayMicroseconds(us);
}
