/* MatrixTiles.cpp - 8x8 LED matrix tiles with a MAX7219-style driver, chained
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "MatrixTiles.h"

// Holds the picture in rows, one byte per tile and row, and sends it to the chained drivers in
// show(). setPixel() and clear() touch only that memory. all() writes the same value to one
// register of every tile, which begin() uses for the setup before its first show().
MatrixTiles::MatrixTiles(uint8_t din, uint8_t clk, uint8_t cs, uint8_t tiles)
{
    this->din = din;
    this->clk = clk;
    this->cs = cs;
    this->tiles = tiles > MATRIXTILES_MAX_TILES ? MATRIXTILES_MAX_TILES : tiles;
    memset(rows, 0, sizeof(rows));
}

void MatrixTiles::begin()
{
    pinMode(din, OUTPUT);
    pinMode(clk, OUTPUT);
    pinMode(cs, OUTPUT);
    all(0x0F, 0);  /* display test off */
    all(0x0B, 7);  /* scan all eight rows */
    all(0x09, 0);  /* no digit decoding */
    all(0x0A, 4);  /* brightness */
    all(0x0C, 1);  /* leave shutdown */
    show();
}

void MatrixTiles::setBrightness(uint8_t level)
{
    all(0x0A, level & 15);
}

void MatrixTiles::setPixel(uint8_t x, uint8_t y, bool on)
{
    if (x >= tiles * 8 || y >= 8)
        return;
    // The lowest x of a tile is the top bit: x = 10 is tile 1, mask 0x20.
    if (on)
        rows[x / 8][y] |= 0x80 >> (x % 8);
    else
        rows[x / 8][y] &= ~(0x80 >> (x % 8));
}

void MatrixTiles::clear()
{
    memset(rows, 0, sizeof(rows));
}

void MatrixTiles::show()
{
    for (uint8_t y = 0; y < 8; y++) {
        digitalWrite(cs, LOW);
        // Each tile takes a register and a value. The last tile's pair goes first because the
        // later ones push it along, and cs going high makes all tiles take theirs.
        for (int8_t t = tiles - 1; t >= 0; t--) {
            shiftOut(din, clk, MSBFIRST, y + 1);
            shiftOut(din, clk, MSBFIRST, rows[t][y]);
        }
        digitalWrite(cs, HIGH);
    }
}

void MatrixTiles::all(uint8_t reg, uint8_t value)
{
    digitalWrite(cs, LOW);
    for (uint8_t t = 0; t < tiles; t++) {
        shiftOut(din, clk, MSBFIRST, reg);
        shiftOut(din, clk, MSBFIRST, value);
    }
    digitalWrite(cs, HIGH);
}
