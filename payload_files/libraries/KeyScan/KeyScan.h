/* KeyScan.h - PS/2 keyboards: reads keys through the clock interrupt
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef KEYSCAN_H
#define KEYSCAN_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define KEYSCAN_BUFFER           16  /* characters waiting at most */

class KeyScan {
public:
    /* data pin and the interrupt of the clock pin */
    KeyScan(uint8_t data_pin, uint8_t irq);
    void begin();
    bool available();
    char read();

private:
    uint8_t data_pin;
    uint8_t irq;
};

#endif
