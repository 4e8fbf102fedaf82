/* Stream.h - a Print that can also be read
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef STREAM_H
#define STREAM_H

#include "Print.h"

class Stream : public Print {
public:
    virtual int available() = 0;
    virtual int read() = 0;
    virtual int peek() = 0;
    virtual void flush() = 0;

    void setTimeout(unsigned long ms) { timeout = ms; }
    bool find(const char *target);
    bool findUntil(const char *target, const char *terminator);
    long parseInt();
    float parseFloat();
    size_t readBytes(char *buffer, size_t length);
    size_t readBytesUntil(char terminator, char *buffer, size_t length);

protected:
    Stream() : timeout(1000) {}
    int timedRead();
    int timedPeek();
    int peekNextDigit();
    unsigned long timeout;
};
#endif
