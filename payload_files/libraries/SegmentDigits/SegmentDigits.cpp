/* SegmentDigits.cpp - multiplexed 7-segment LED displays of up to eight digits
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "SegmentDigits.h"

// Lights one digit at a time, fast enough to look steady if refresh() is called often.
// showNumber() and setRaw() store segment patterns in shown, and each refresh() moves to the next
// digit and puts its pattern on the shared segment pins. A digit is lit while its pin is low, so
// begin() sets them all high.
SegmentDigits::SegmentDigits(const uint8_t segments[8], const uint8_t digit_pins[], uint8_t digits)
{
    this->digits = digits > SEGMENTDIGITS_MAX ? SEGMENTDIGITS_MAX : digits;
    for (uint8_t i = 0; i < 8; i++)
        segment_pins[i] = segments[i];
    // The member holds the capped count; the parameter of the same name does not.
    for (uint8_t i = 0; i < this->digits; i++)
        this->digit_pins[i] = digit_pins[i];
    memset(shown, 0, sizeof(shown));
    current = 0;
}

void SegmentDigits::begin()
{
    for (uint8_t i = 0; i < 8; i++)
        pinMode(segment_pins[i], OUTPUT);
    for (uint8_t i = 0; i < digits; i++) {
        pinMode(digit_pins[i], OUTPUT);
        digitalWrite(digit_pins[i], HIGH);
    }
}

void SegmentDigits::showNumber(long value)
{
    static const uint8_t patterns[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };
    bool negative = value < 0;
    unsigned long n = negative ? -value : value;
    // Filled from the right: -42 on four digits gives blank, minus, 4, 2. The last digit is always
    // written, so 0 shows as 0; whatever does not fit on the left is dropped.
    for (int8_t i = digits - 1; i >= 0; i--) {
        if (n == 0 && i != digits - 1) {
            shown[i] = negative ? 0x40 : 0;
            negative = false;
        } else {
            shown[i] = patterns[n % 10];
            n /= 10;
        }
    }
}

void SegmentDigits::setRaw(uint8_t digit, uint8_t segments)
{
    if (digit < digits)
        shown[digit] = segments;
}

void SegmentDigits::refresh()
{
    // Switch the old digit off before the segments change, or it would briefly show the next
    // pattern.
    digitalWrite(digit_pins[current], HIGH);
    current = (current + 1) % digits;
    for (uint8_t s = 0; s < 8; s++)
        digitalWrite(segment_pins[s], (shown[current] >> s) & 1);
    digitalWrite(digit_pins[current], LOW);
}
