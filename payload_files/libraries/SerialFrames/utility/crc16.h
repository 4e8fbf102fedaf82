/* utility/crc16.h - CRC-16/CCITT for SerialFrames
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef SERIALFRAMES_CRC16_H
#define SERIALFRAMES_CRC16_H

#include <stdint.h>

/* Adds one byte to a running CRC, top bit first with polynomial 0x1021; passing the result back in
   continues the sum over further bytes. */
static inline uint16_t crc16_update(uint16_t crc, uint8_t data)
{
    crc ^= (uint16_t)data << 8;
    for (uint8_t i = 0; i < 8; i++)
        crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    return crc;
}

/* A length of 0 returns crc unchanged. */
static inline uint16_t crc16_update_block(uint16_t crc, const uint8_t *data, uint8_t length)
{
    while (length--)
        crc = crc16_update(crc, *data++);
    return crc;
}

#endif
