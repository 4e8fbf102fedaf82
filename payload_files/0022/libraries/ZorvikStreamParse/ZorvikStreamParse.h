/* ZorvikStreamParse.h - reads numbers and words from Serial with a timeout
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKSTREAMPARSE_H
#define ZORVIKSTREAMPARSE_H

#include "WProgram.h"

/* Arduino 1.0 gives every Stream parseInt() and friends; for 0022 this
 * library adds them as free functions. */
class ZorvikStreamParse {
public:
    ZorvikStreamParse(Stream &in, unsigned long timeout_ms = 1000);
    long parseInt();
    float parseFloat();
    uint8_t readWord(char *out, uint8_t size);
    bool timedOut() const;

private:
    int next();
    int peekNext();
    Stream *in;
    unsigned long timeout_ms;
    bool timed_out;
};

#endif
