/* ZorvikStreamParse.cpp - reads numbers and words from Serial with a timeout
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include "ZorvikStreamParse.h"

// Pulls numbers and words from a stream. Characters are peeked at before they are consumed, so the
// delimiter that ends a value stays unread. Each wait has its own time limit, and timed_out tells
// whether one ran out since the last parse began.
ZorvikStreamParse::ZorvikStreamParse(Stream &in, unsigned long timeout_ms)
    : in(&in), timeout_ms(timeout_ms), timed_out(false)
{
}

int ZorvikStreamParse::peekNext()
{
    unsigned long start = millis();
    while (in->available() == 0) {
        // Unsigned subtraction keeps the elapsed time right when millis() wraps.
        if (millis() - start > timeout_ms) {
            timed_out = true;
            return -1;
        }
    }
    return in->peek();
}

int ZorvikStreamParse::next()
{
    int c = peekNext();
    if (c >= 0)
        in->read();
    return c;
}

long ZorvikStreamParse::parseInt()
{
    timed_out = false;
    int c;
    while ((c = peekNext()) >= 0 && c != '-' && (c < '0' || c > '9'))
        next();
    bool negative = false;
    long value = 0;
    if (c == '-') {
        negative = true;
        next();
    }
    // A timeout's -1 also ends the digits: "12" followed by silence returns 12 with timed_out set.
    while ((c = peekNext()) >= '0' && c <= '9')
        value = value * 10 + (next() - '0');
    return negative ? -value : value;
}

float ZorvikStreamParse::parseFloat()
{
    long whole = parseInt();
    if (peekNext() != '.')
        return whole;
    next();
    float scale = 0.1, fraction = 0;
    int c;
    while ((c = peekNext()) >= '0' && c <= '9') {
        fraction += (next() - '0') * scale;
        scale /= 10;
    }
    return whole < 0 ? whole - fraction : whole + fraction;
}

uint8_t ZorvikStreamParse::readWord(char *out, uint8_t size)
{
    timed_out = false;
    uint8_t used = 0;
    int c;
    while ((c = peekNext()) == ' ' || c == '\r' || c == '\n' || c == ',')
        next();
    // One place is kept for the terminator: size 4 takes at most 3 characters and leaves the rest
    // for the next call.
    while ((c = peekNext()) > ' ' && c != ',' && used + 1 < size)
        out[used++] = next();
    out[used] = 0;
    return used;
}

bool ZorvikStreamParse::timedOut() const
{
    return timed_out;
}
