/* softUartLite.h - a small transmit-and-receive serial port on any two pins
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef SOFTUARTLITE_H
#define SOFTUARTLITE_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class SoftUartLite {
public:
    SoftUartLite(uint8_t rx, uint8_t tx);
    /* up to 19200 baud */
    void begin(long baud);
    void write(uint8_t c);
    void print(const char *text);
    /* waits for one byte; -1 on timeout */
    int read(unsigned long timeout_ms = 1000);

private:
    uint8_t rx, tx;
    uint16_t bit_us;
};

#endif
