/* SerialFrames.cpp - framed messages with a CRC over any serial port
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "SerialFrames.h"

// Carries payloads between flag bytes, with the CRC appended high byte first. put() escapes bytes
// that look like a flag or an escape, so 0x7E travels as 0x7D 0x5E. receive() keeps a partial
// frame in the object between calls, so a frame may arrive in pieces.
SerialFrames::SerialFrames(Stream &port)
{
    this->port = &port;
    used = 0;
    escaped = false;
}

void SerialFrames::send(const uint8_t *data, uint8_t length)
{
    uint16_t crc = crc16_update_block(0xFFFF, data, length);
    port->write(SERIALFRAMES_FLAG);
    for (uint8_t i = 0; i < length; i++)
        put(data[i]);
    put(crc >> 8);
    put(crc & 0xFF);
    port->write(SERIALFRAMES_FLAG);
}

int SerialFrames::receive(uint8_t *data, uint8_t size)
{
    while (port->available() > 0) {
        uint8_t c = port->read();
        if (c == SERIALFRAMES_FLAG) {
            int result = 0;
            // Fewer than two bytes cannot hold a CRC; this also skips the empty gap between one
            // frame's closing flag and the next one's opening flag.
            if (used >= 2) {
                uint16_t crc = crc16_update_block(0xFFFF, frame, used - 2);
                // An intact frame with more payload than size is reported as damaged too.
                if ((uint16_t)(frame[used - 2] << 8 | frame[used - 1]) == crc && (uint8_t)(used - 2) <= size) {
                    memcpy(data, frame, used - 2);
                    result = used - 2;
                } else {
                    result = -1;
                }
            }
            used = 0;
            escaped = false;
            if (result)
                return result;
        } else if (c == SERIALFRAMES_ESCAPE) {
            escaped = true;
        } else if (used < sizeof(frame)) {
            frame[used++] = escaped ? c ^ 0x20 : c;
            escaped = false;
        }
    }
    return 0;
}

void SerialFrames::put(uint8_t c)
{
    if (c == SERIALFRAMES_FLAG || c == SERIALFRAMES_ESCAPE) {
        port->write(SERIALFRAMES_ESCAPE);
        c ^= 0x20;
    }
    port->write(c);
}
