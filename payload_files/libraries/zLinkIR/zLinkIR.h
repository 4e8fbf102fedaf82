/* zLinkIR.h - infrared data link between two boards (IrDA-like pulses)
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef ZLINKIR_H
#define ZLINKIR_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define ZLINKIR_BAUD             2400

class ZLinkIR {
public:
    ZLinkIR(uint8_t rx, uint8_t tx);
    void begin();
    /* a 0 bit is a short flash, a 1 bit none */
    void write(uint8_t c);
    int read(unsigned long timeout_ms = 100);

private:
    uint8_t rx, tx;
};

#endif
