/* Printable.h - the interface of things that know how to print themselves
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef PRINTABLE_H
#define PRINTABLE_H

class Print;

class Printable {
public:
#if ARDUINO >= 100
    virtual size_t printTo(Print &out) const = 0;
#else
    virtual void printTo(Print &out) const = 0;
#endif
};
#endif
