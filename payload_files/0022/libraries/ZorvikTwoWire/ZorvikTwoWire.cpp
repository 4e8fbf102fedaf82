/* ZorvikTwoWire.cpp - I2C master with timeouts
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include "ZorvikTwoWire.h"

// Runs each I2C transfer as start, bytes and stop; the first error ends the bytes, and the stop
// still follows. Register access is built on these transfers.
void ZorvikTwoWire::begin(unsigned long clock_hz)
{
    twi_init(clock_hz);
}

uint8_t ZorvikTwoWire::write(uint8_t address, const uint8_t *data, uint8_t length)
{
    // 0x50 goes out as 0xA0, bit 0 clear for writing; read() sends 0xA1.
    uint8_t error = twi_start(address << 1);
    for (uint8_t i = 0; !error && i < length; i++)
        error = twi_send(data[i]);
    twi_stop();
    return error;
}

uint8_t ZorvikTwoWire::read(uint8_t address, uint8_t *data, uint8_t length)
{
    uint8_t error = twi_start((address << 1) | 1);
    // The last byte is not acknowledged, which tells the device to stop sending.
    for (uint8_t i = 0; !error && i < length; i++)
        error = twi_receive(&data[i], i + 1 < length);
    twi_stop();
    return error;
}

uint8_t ZorvikTwoWire::writeRegister(uint8_t address, uint8_t reg, uint8_t value)
{
    uint8_t bytes[2] = { reg, value };
    return write(address, bytes, 2);
}

uint8_t ZorvikTwoWire::readRegister(uint8_t address, uint8_t reg, uint8_t *value)
{
    uint8_t error = write(address, &reg, 1);
    return error ? error : read(address, value, 1);
}

bool ZorvikTwoWire::present(uint8_t address)
{
    // Length 0 sends the address alone, so the null data is never read.
    return write(address, 0, 0) == 0;
}

ZorvikTwoWire TwoWire2;
