/* RadioPacket.h - packets over 2.4 GHz radio transceivers with an SPI interface
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef RADIOPACKET_H
#define RADIOPACKET_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define RADIOPACKET_PAYLOAD      32  /* bytes per packet */
#define RADIOPACKET_CHANNELS     125

class RadioPacket {
public:
    RadioPacket(uint8_t ce, uint8_t csn);
    void begin(uint8_t channel = 76);
    /* true when the other side acknowledged */
    bool send(const uint8_t *data, uint8_t length);
    bool available();
    /* RADIOPACKET_PAYLOAD bytes */
    void read(uint8_t *data);
    uint8_t spi(uint8_t out);
    void writeRegister(uint8_t reg, uint8_t value);
    uint8_t readRegister(uint8_t reg);

private:
    uint8_t ce, csn;
    uint8_t channel;
};

#endif
