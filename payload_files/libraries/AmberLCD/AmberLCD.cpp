/* AmberLCD.cpp - character LCD modules with an HD44780-style controller, 4-bit wiring
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "AmberLCD.h"

// Drives the display over four data lines. Text goes through write() and instructions through
// command(), which differ only in the level of rs; both use send() to split the byte into two
// nibble() calls. begin() must run before anything is shown.
AmberLCD::AmberLCD(uint8_t rs, uint8_t en, uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7)
{
    this->rs = rs;
    this->en = en;
    d[0] = d4;
    d[1] = d5;
    d[2] = d6;
    d[3] = d7;
    cols = 16;
    rows = 2;
}

void AmberLCD::begin(uint8_t cols, uint8_t rows)
{
    this->cols = cols;
    this->rows = rows;
    pinMode(rs, OUTPUT);
    pinMode(en, OUTPUT);
    for (uint8_t i = 0; i < 4; i++)
        pinMode(d[i], OUTPUT);
    // The controller needs time after power-up before it accepts instructions.
    delay(50);
    /* three times 0x3 puts the controller in a known state, then 0x2 selects 4 bits */
    for (uint8_t i = 0; i < 3; i++) {
        nibble(0x03);
        delayMicroseconds(4500);
    }
    // Up to here each nibble counts as a whole instruction; from the next command on, two nibbles
    // make one byte.
    nibble(0x02);
    command(AMBERLCD_4BIT_2LINE);
    command(AMBERLCD_ON);
    command(AMBERLCD_ENTRY);
    clear();
}

void AmberLCD::clear()
{
    command(AMBERLCD_CLEAR);
    // Clearing takes far longer than the 50 us nibble() allows.
    delayMicroseconds(2000);
}

void AmberLCD::setCursor(uint8_t col, uint8_t row)
{
    // Rows are not consecutive in display memory: column 3 of row 1 is 0x43, sent as 0xC3.
    static const uint8_t offsets[4] = { 0x00, 0x40, 0x14, 0x54 };
    if (row >= rows)
        row = rows - 1;
    command(0x80 | (col + offsets[row]));
}

void AmberLCD::print(const char *text)
{
    while (*text)
        write(*text++);
}

void AmberLCD::print(long number)
{
    // Fits "-2147483648", 11 characters, plus the terminator.
    char text[12];
    ltoa(number, text, 10);
    print(text);
}

void AmberLCD::createChar(uint8_t slot, const uint8_t rows[8])
{
    // Each slot takes 8 bytes, so slot 2 starts at 0x10 and the command is 0x50. Later writes keep
    // going to character memory until setCursor() or clear() is called.
    command(0x40 | ((slot & 7) << 3));
    for (uint8_t i = 0; i < 8; i++)
        write(rows[i]);
}

void AmberLCD::write(uint8_t c)
{
    digitalWrite(rs, HIGH);
    send(c);
}

void AmberLCD::command(uint8_t c)
{
    digitalWrite(rs, LOW);
    send(c);
}

void AmberLCD::send(uint8_t value)
{
    nibble(value >> 4);
    nibble(value & 0x0F);
}

void AmberLCD::nibble(uint8_t value)
{
    for (uint8_t i = 0; i < 4; i++)
        digitalWrite(d[i], (value >> i) & 1);
    // The controller latches the data lines when en falls, so they must be set first.
    digitalWrite(en, HIGH);
    delayMicroseconds(1);
    digitalWrite(en, LOW);
    delayMicroseconds(50);
}
