/* elapsedMillis.h - variables that count up by themselves in ms or us
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ELAPSEDMILLIS_H
#define ELAPSEDMILLIS_H

#ifdef __cplusplus
#include "wiring.h"

class elapsedMillis {
public:
    elapsedMillis() : start(millis()) {}
    elapsedMillis(unsigned long value) : start(millis() - value) {}
    operator unsigned long() const { return millis() - start; }
    elapsedMillis &operator=(unsigned long value) { start = millis() - value; return *this; }
    elapsedMillis &operator-=(unsigned long value) { start += value; return *this; }
    elapsedMillis &operator+=(unsigned long value) { start -= value; return *this; }
private:
    unsigned long start;
};

class elapsedMicros {
public:
    elapsedMicros() : start(micros()) {}
    elapsedMicros(unsigned long value) : start(micros() - value) {}
    operator unsigned long() const { return micros() - start; }
    elapsedMicros &operator=(unsigned long value) { start = micros() - value; return *this; }
private:
    unsigned long start;
};
#endif
#endif
