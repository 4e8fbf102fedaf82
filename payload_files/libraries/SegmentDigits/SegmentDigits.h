/* SegmentDigits.h - multiplexed 7-segment LED displays of up to eight digits
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef SEGMENTDIGITS_H
#define SEGMENTDIGITS_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define SEGMENTDIGITS_MAX        8  /* digits at most */

class SegmentDigits {
public:
    /* segments a to g and the point */
    SegmentDigits(const uint8_t segments[8], const uint8_t digit_pins[], uint8_t digits);
    void begin();
    /* right aligned; leading blanks */
    void showNumber(long value);
    void setRaw(uint8_t digit, uint8_t segments);
    /* call very often; lights one digit at a time */
    void refresh();

private:
    uint8_t segment_pins[8];
    uint8_t digit_pins[SEGMENTDIGITS_MAX];
    uint8_t digits;
    uint8_t shown[SEGMENTDIGITS_MAX];
    uint8_t current;
};

#endif
