/* InfraBeam.h - receives and sends infrared remote control codes (NEC style)
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef INFRABEAM_H
#define INFRABEAM_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define INFRABEAM_REPEAT         0xFFFFFFFFUL  /* code of a held button */

class InfraBeam {
public:
    InfraBeam(uint8_t rx_pin, uint8_t tx_pin);
    void begin();
    /* a code, INFRABEAM_REPEAT, or 0 when nothing came */
    unsigned long receive();
    void send(unsigned long code);
    void mark(unsigned int us);
    void space(unsigned int us);

private:
    uint8_t rx_pin, tx_pin;
};

#endif
