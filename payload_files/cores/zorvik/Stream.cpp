/* Stream.cpp - reading numbers and texts from a Stream with a timeout
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring.h"
#include "Stream.h"

// Builds timed searching, number parsing and block reads on the read and peek of a derived class.
// The timed helpers poll at least once and give up with -1 after timeout milliseconds, a limit
// that starts afresh for each character. The parsers peek before they consume, so the character
// that ends a number stays in the stream for the next call.
int Stream::timedRead()
{
    unsigned long start = millis();
    do {
        int c = read();
        if (c >= 0)
            return c;
    } while (millis() - start < timeout);
    return -1;
}

int Stream::timedPeek()
{
    unsigned long start = millis();
    do {
        int c = peek();
        if (c >= 0)
            return c;
    } while (millis() - start < timeout);
    return -1;
}

int Stream::peekNextDigit()
{
    for (;;) {
        int c = timedPeek();
        if (c < 0 || c == '-' || (c >= '0' && c <= '9'))
            return c;
        // Anything that cannot start a number is discarded, while the accepted character is left
        // for the caller.
        read();
    }
}

bool Stream::find(const char *target)
{
    return findUntil(target, "");
}

bool Stream::findUntil(const char *target, const char *terminator)
{
    size_t matched = 0, ended = 0;
    size_t target_len = strlen(target), term_len = strlen(terminator);
    if (target_len == 0)
        return true;
    int c;
    while ((c = timedRead()) >= 0) {
        // After a mismatch the same character may start a new match: looking for "ok" in "ook",
        // the second o keeps matched at 1 and k completes it.
        matched = (c == target[matched]) ? matched + 1 : (c == target[0] ? 1 : 0);
        if (matched == target_len)
            return true;
        if (term_len > 0) {
            ended = (c == terminator[ended]) ? ended + 1 : 0;
            if (ended == term_len)
                return false;
        }
    }
    return false;
}

long Stream::parseInt()
{
    bool negative = false;
    long value = 0;
    int c = peekNextDigit();
    if (c < 0)
        return 0;
    // A minus sign can only be the first character, since the loop goes on only for digits. "-42x"
    // returns -42 and leaves the x unread.
    do {
        if (c == '-')
            negative = true;
        else
            value = value * 10 + c - '0';
        read();
        c = timedPeek();
    } while (c >= '0' && c <= '9');
    return negative ? -value : value;
}

float Stream::parseFloat()
{
    bool negative = false, fraction = false;
    float value = 0, scale = 1;
    int c = peekNextDigit();
    if (c < 0)
        return 0;
    do {
        if (c == '-')
            negative = true;
        else if (c == '.')
            fraction = true;
        else {
            value = value * 10 + c - '0';
            if (fraction)
                scale *= 0.1f;
        }
        read();
        c = timedPeek();
    } while ((c >= '0' && c <= '9') || (c == '.' && !fraction));
    // Digits are gathered as a whole number and scaled once: "3.25" gives 325 times about 0.01. A
    // second point ends the number.
    value *= scale;
    return negative ? -value : value;
}

size_t Stream::readBytes(char *buffer, size_t length)
{
    size_t count = 0;
    while (count < length) {
        int c = timedRead();
        if (c < 0)
            break;
        buffer[count++] = (char)c;
    }
    return count;
}

size_t Stream::readBytesUntil(char terminator, char *buffer, size_t length)
{
    size_t count = 0;
    while (count < length) {
        int c = timedRead();
        // The terminator is consumed but not stored, and no closing zero is added to the buffer.
        if (c < 0 || c == terminator)
            break;
        buffer[count++] = (char)c;
    }
    return count;
}
