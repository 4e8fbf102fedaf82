/* EdgeCounter.h - counts rising edges on an interrupt pin
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef EDGECOUNTER_H
#define EDGECOUNTER_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

class EdgeCounter {
public:
    /* INT0 to INT7 */
    EdgeCounter(uint8_t interrupt_number);
    /* start counting */
    void begin();
    void end();
    /* edges so far */
    unsigned long read();
    /* edges so far, and start again from 0 */
    unsigned long readAndClear();

private:
    uint8_t interrupt_number;
};

#endif
