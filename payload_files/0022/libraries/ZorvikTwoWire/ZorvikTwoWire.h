/* ZorvikTwoWire.h - I2C master with timeouts, so a stuck bus cannot hang the sketch
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKTWOWIRE_H
#define ZORVIKTWOWIRE_H

#include "WProgram.h"
#include "utility/twi.h"

class ZorvikTwoWire {
public:
    void begin(unsigned long clock_hz = 100000);
    /* 0 on success, else a TWI_ERROR_ code */
    uint8_t write(uint8_t address, const uint8_t *data, uint8_t length);
    uint8_t read(uint8_t address, uint8_t *data, uint8_t length);
    uint8_t writeRegister(uint8_t address, uint8_t reg, uint8_t value);
    uint8_t readRegister(uint8_t address, uint8_t reg, uint8_t *value);
    bool present(uint8_t address);
};

extern ZorvikTwoWire TwoWire2;

#endif
