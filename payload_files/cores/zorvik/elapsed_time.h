/* elapsed_time.h - variables that count up by themselves in ms or us
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ELAPSED_TIME_H
#define ELAPSED_TIME_H

#ifdef __cplusplus
#include "wiring.h"

class ElapsedMs {
public:
    ElapsedMs() : start(millis()) {}
    ElapsedMs(unsigned long value) : start(millis() - value) {}
    operator unsigned long() const { return millis() - start; }
    ElapsedMs &operator=(unsigned long value) { start = millis() - value; return *this; }
    ElapsedMs &operator-=(unsigned long value) { start += value; return *this; }
    ElapsedMs &operator+=(unsigned long value) { start -= value; return *this; }
private:
    unsigned long start;
};

class ElapsedUs {
public:
    ElapsedUs() : start(micros()) {}
    ElapsedUs(unsigned long value) : start(micros() - value) {}
    operator unsigned long() const { return micros() - start; }
    ElapsedUs &operator=(unsigned long value) { start = micros() - value; return *this; }
private:
    unsigned long start;
};
#endif
#endif
