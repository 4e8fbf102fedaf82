/* BeamLink.h - 433 MHz ASK radio modules: short messages with a checksum
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef BEAMLINK_H
#define BEAMLINK_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define BEAMLINK_MAX_MESSAGE     27  /* bytes per message */
#define BEAMLINK_BIT_US          500  /* bit time, 2000 bits per second */

class BeamLink {
public:
    /* pins of the transmitter and receiver data lines */
    BeamLink(uint8_t tx_pin, uint8_t rx_pin);
    void begin();
    /* send one message; blocks until it is out */
    void send(const uint8_t *data, uint8_t length);
    /* wait up to 100 ms for a message; its length, or 0 */
    uint8_t receive(uint8_t *data, uint8_t size);
    void sendByte(uint8_t b);
    uint8_t readByte();

private:
    uint8_t tx_pin, rx_pin;
    uint8_t buffer[BEAMLINK_MAX_MESSAGE + 2];
    uint8_t received;
};

#endif
