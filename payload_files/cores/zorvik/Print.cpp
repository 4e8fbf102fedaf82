/* Print.cpp - print and println for everything that writes text
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <math.h>
#include "Print.h"

// Turns text, numbers and printable objects into bytes for the single-byte write that a derived
// class supplies. Strings pass through the two write loops, integers through printNumber, and
// floating-point values through printFloat, which hands its whole part back to print. From Arduino
// 1.0 on the calls return a count; older builds return nothing, so some bodies exist in two forms.
PRINT_RESULT Print::write(const char *text)
{
    size_t n = 0;
    while (text[n])
        write((uint8_t)text[n++]);
    PRINT_RETURN(n);
}

PRINT_RESULT Print::write(const uint8_t *bytes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        write(bytes[i]);
    PRINT_RETURN(count);
}

PRINT_RESULT Print::print(const String &text)
{
    return write((const uint8_t *)text.c_str(), text.length());
}

PRINT_RESULT Print::print(const char text[])
{
    return write(text);
}

PRINT_RESULT Print::print(char c)
{
    return write((uint8_t)c);
}

PRINT_RESULT Print::print(unsigned char value, int base)
{
    return print((unsigned long)value, base);
}

PRINT_RESULT Print::print(int value, int base)
{
    return print((long)value, base);
}

PRINT_RESULT Print::print(unsigned int value, int base)
{
    return print((unsigned long)value, base);
}

PRINT_RESULT Print::print(long value, int base)
{
#if ARDUINO < 100
    // BYTE sends the value itself as one byte: 65 goes out as the letter A, not as two digits.
    if (base == BYTE) {
        write((uint8_t)value);
        return;
    }
#endif
    // Only decimal output gets a minus sign. In other bases a negative value prints as its two's
    // complement bits, so -1 in HEX gives FFFFFFFF with a 32-bit long.
    if (base == DEC && value < 0) {
#if ARDUINO >= 100
        size_t n = write('-');
        return n + printNumber((unsigned long)-value, DEC);
#else
        write('-');
        printNumber((unsigned long)-value, DEC);
        return;
#endif
    }
    return printNumber((unsigned long)value, base);
}

PRINT_RESULT Print::print(unsigned long value, int base)
{
#if ARDUINO < 100
    if (base == BYTE) {
        write((uint8_t)value);
        return;
    }
#endif
    return printNumber(value, base);
}

PRINT_RESULT Print::print(double value, int digits)
{
    return printFloat(value, digits);
}

PRINT_RESULT Print::print(const Printable &thing)
{
#if ARDUINO >= 100
    return thing.printTo(*this);
#else
    thing.printTo(*this);
#endif
}

PRINT_RESULT Print::println(void)
{
    write('\r');
#if ARDUINO >= 100
    return 1 + write('\n');
#else
    write('\n');
#endif
}

PRINT_RESULT Print::printNumber(unsigned long value, uint8_t base)
{
    // Sized for the longest case, base 2, with one character per bit plus the closing zero.
    char text[8 * sizeof(long) + 1];
    char *p = &text[sizeof(text) - 1];
    *p = 0;
    if (base < 2)
        base = 10;
    // Digits come out lowest first, so the text is built backwards from the end of the buffer: 26
    // in base 16 stores A, then 1. Testing after the first pass lets 0 print as "0".
    do {
        unsigned long digit = value % base;
        value /= base;
        *--p = digit < 10 ? '0' + digit : 'A' + digit - 10;
    } while (value);
    return write(p);
}

PRINT_RESULT Print::printFloat(double value, uint8_t digits)
{
    size_t n = 0;
    if (isnan(value)) {
        write("nan");
        PRINT_RETURN(3);
    }
    if (value < 0.0) {
        write('-');
        n++;
        value = -value;
    }
    // Half a unit of the last printed digit is added so that cutting off the rest rounds. With two
    // digits, 1.999 becomes 2.004 and prints 2.00.
    double rounding = 0.5;
    for (uint8_t i = 0; i < digits; i++)
        rounding /= 10.0;
    value += rounding;
    unsigned long whole = (unsigned long)value;
    double rest = value - (double)whole;
    print(whole);
    if (digits > 0) {
        write('.');
        n++;
    }
    while (digits-- > 0) {
        rest *= 10.0;
        int digit = (int)rest;
        write((uint8_t)('0' + digit));
        n++;
        rest -= digit;
    }
    PRINT_RETURN(n);
}
