/* Print.h - print and println for everything that writes text
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef PRINT_H
#define PRINT_H

#include <inttypes.h>
#include <stddef.h>
#include "WString.h"
#include "Printable.h"

#define DEC 10
#define HEX 16
#define OCT 8
#define BIN 2
#if ARDUINO < 100
#define BYTE 0
#endif

/* Arduino 1.0 made write() return how many bytes went out; older releases
 * return nothing. The core builds for either. */
#if ARDUINO >= 100
#define PRINT_RESULT size_t
#define PRINT_RETURN(n) return (n)
#else
#define PRINT_RESULT void
#define PRINT_RETURN(n) return
#endif

class Print {
public:
    virtual PRINT_RESULT write(uint8_t b) = 0;
    virtual PRINT_RESULT write(const char *text);
    virtual PRINT_RESULT write(const uint8_t *bytes, size_t count);

    PRINT_RESULT print(const String &text);
    PRINT_RESULT print(const char text[]);
    PRINT_RESULT print(char c);
    PRINT_RESULT print(unsigned char value, int base = DEC);
    PRINT_RESULT print(int value, int base = DEC);
    PRINT_RESULT print(unsigned int value, int base = DEC);
    PRINT_RESULT print(long value, int base = DEC);
    PRINT_RESULT print(unsigned long value, int base = DEC);
    PRINT_RESULT print(double value, int digits = 2);
    PRINT_RESULT print(const Printable &thing);

    PRINT_RESULT println(void);
    template <typename T> PRINT_RESULT println(const T &value)
    {
#if ARDUINO >= 100
        size_t n = print(value);
        return n + println();
#else
        print(value);
        println();
#endif
    }
    template <typename T> PRINT_RESULT println(const T &value, int base)
    {
#if ARDUINO >= 100
        size_t n = print(value, base);
        return n + println();
#else
        print(value, base);
        println();
#endif
    }

private:
    PRINT_RESULT printNumber(unsigned long value, uint8_t base);
    PRINT_RESULT printFloat(double value, uint8_t digits);
};
#endif
