/* MatrixTiles.h - 8x8 LED matrix tiles with a MAX7219-style driver, chained
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef MATRIXTILES_H
#define MATRIXTILES_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define MATRIXTILES_MAX_TILES    8

class MatrixTiles {
public:
    MatrixTiles(uint8_t din, uint8_t clk, uint8_t cs, uint8_t tiles);
    void begin();
    /* 0 to 15 */
    void setBrightness(uint8_t level);
    /* x runs across all tiles */
    void setPixel(uint8_t x, uint8_t y, bool on);
    void clear();
    void show();
    void all(uint8_t reg, uint8_t value);

private:
    uint8_t din, clk, cs;
    uint8_t tiles;
    uint8_t rows[MATRIXTILES_MAX_TILES][8];
};

#endif
