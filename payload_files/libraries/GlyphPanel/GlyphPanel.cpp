/* GlyphPanel.cpp - 128x64 graphic LCD panels with a KS0108-style controller pair
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "GlyphPanel.h"

// Draws text, bars and raw columns by writing one 8-pixel-high column at a time. The drawing
// methods all go through column(), which picks the controller half, sets page and column address
// there and sends the pixels with send(). begin() must run first, since it sets up the pins and
// switches both halves on.
GlyphPanel::GlyphPanel(uint8_t first_data_pin, uint8_t cs1, uint8_t cs2, uint8_t rs, uint8_t en)
{
    data_port_first_pin = first_data_pin;
    this->cs1 = cs1;
    this->cs2 = cs2;
    this->rs = rs;
    this->en = en;
}

void GlyphPanel::begin()
{
    for (uint8_t i = 0; i < 8; i++)
        pinMode(data_port_first_pin + i, OUTPUT);
    pinMode(cs1, OUTPUT);
    pinMode(cs2, OUTPUT);
    pinMode(rs, OUTPUT);
    pinMode(en, OUTPUT);
    for (uint8_t half = 0; half < 2; half++)
        command(half, 0x3F);  /* display on */
    clear();
}

void GlyphPanel::clear()
{
    for (uint8_t page = 0; page < 8; page++)
        for (uint8_t x = 0; x < GLYPHPANEL_WIDTH; x++)
            column(x, page, 0);
}

void GlyphPanel::drawText(uint8_t x, uint8_t page, const char *text)
{
    // A character takes five columns and a blank one, so the last start that fits is x = 122,
    // filling 122 to 127; the rest of the text is cut off.
    for (; *text && x + 5 < GLYPHPANEL_WIDTH; text++) {
        uint8_t c = (uint8_t)*text;
        if (c < 32 || c > 126)
            c = '?';
        for (uint8_t i = 0; i < 5; i++)
            column(x++, page, pgm_read_byte(&font5x7[c - 32][i]));
        column(x++, page, 0);
    }
}

void GlyphPanel::drawBar(uint8_t page, uint8_t length)
{
    for (uint8_t x = 0; x < GLYPHPANEL_WIDTH; x++)
        column(x, page, x < length ? 0x7E : 0);
}

void GlyphPanel::column(uint8_t x, uint8_t page, uint8_t bits)
{
    // Each half counts its own 64 columns: x = 70 becomes column 6 of half 1.
    uint8_t half = x >= 64;
    command(half, 0xB8 | page);
    command(half, 0x40 | (x & 63));
    send(half, 1, bits);
}

void GlyphPanel::command(uint8_t half, uint8_t c)
{
    send(half, 0, c);
}

void GlyphPanel::send(uint8_t half, uint8_t data, uint8_t value)
{
    digitalWrite(cs1, half == 0);
    digitalWrite(cs2, half == 1);
    digitalWrite(rs, data);
    for (uint8_t i = 0; i < 8; i++)
        digitalWrite(data_port_first_pin + i, (value >> i) & 1);
    // The controller takes the byte as en falls, so selects, rs and data must be set before this
    // pulse.
    digitalWrite(en, HIGH);
    delayMicroseconds(1);
    digitalWrite(en, LOW);
}
