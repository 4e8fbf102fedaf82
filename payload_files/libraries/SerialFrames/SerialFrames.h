/* SerialFrames.h - framed messages with a CRC over any serial port
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef SERIALFRAMES_H
#define SERIALFRAMES_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"
#include "utility/crc16.h"

#define SERIALFRAMES_MAX         64  /* payload bytes per frame */
#define SERIALFRAMES_FLAG        0x7E  /* frame start and end */
#define SERIALFRAMES_ESCAPE      0x7D

class SerialFrames {
public:
    SerialFrames(Stream &port);
    void send(const uint8_t *data, uint8_t length);
    /* length of a good frame, 0 while none is complete, -1 for a damaged one */
    int receive(uint8_t *data, uint8_t size);
    void put(uint8_t c);

private:
    Stream *port;
    uint8_t frame[SERIALFRAMES_MAX + 2];
    uint8_t used;
    bool escaped;
};

#endif
