/* AmberLCD.h - character LCD modules with an HD44780-style controller, 4-bit wiring
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef AMBERLCD_H
#define AMBERLCD_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define AMBERLCD_CLEAR           0x01  /* clear display */
#define AMBERLCD_HOME            0x02  /* cursor home */
#define AMBERLCD_ENTRY           0x06  /* entry mode: move right */
#define AMBERLCD_ON              0x0C  /* display on, no cursor */
#define AMBERLCD_4BIT_2LINE      0x28  /* function set */

class AmberLCD {
public:
    /* pins of the module */
    AmberLCD(uint8_t rs, uint8_t en, uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7);
    /* set up the module; call once in setup() */
    void begin(uint8_t cols, uint8_t rows);
    /* blank the display, cursor to the top left */
    void clear();
    /* move the cursor */
    void setCursor(uint8_t col, uint8_t row);
    /* show text at the cursor */
    void print(const char *text);
    /* show a number at the cursor */
    void print(long number);
    /* define custom character 0 to 7 */
    void createChar(uint8_t slot, const uint8_t rows[8]);
    void write(uint8_t c);
    void command(uint8_t c);
    void send(uint8_t value);
    void nibble(uint8_t value);

private:
    uint8_t rs, en, d[4];
    uint8_t cols, rows;
};

#endif
