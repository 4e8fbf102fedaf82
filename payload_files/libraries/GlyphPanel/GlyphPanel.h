/* GlyphPanel.h - 128x64 graphic LCD panels with a KS0108-style controller pair
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef GLYPHPANEL_H
#define GLYPHPANEL_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"
#include "utility/font5x7.h"

#define GLYPHPANEL_WIDTH         128
#define GLYPHPANEL_HEIGHT        64

class GlyphPanel {
public:
    GlyphPanel(uint8_t first_data_pin, uint8_t cs1, uint8_t cs2, uint8_t rs, uint8_t en);
    void begin();
    void clear();
    /* text in rows of 8 pixels (pages 0 to 7) */
    void drawText(uint8_t x, uint8_t page, const char *text);
    /* a bar graph across one page */
    void drawBar(uint8_t page, uint8_t length);
    void column(uint8_t x, uint8_t page, uint8_t bits);
    void command(uint8_t half, uint8_t c);
    void send(uint8_t half, uint8_t data, uint8_t value);

private:
    uint8_t data_port_first_pin;
    uint8_t cs1, cs2, rs, en;
};

#endif
