/* HexKeys.cpp - 4x4 matrix keypads: scanning, debouncing, key repeat
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "HexKeys.h"

// Finds a key by pulling one column low at a time and looking for a row that follows it. getKey()
// compares each scan() with the last accepted key and its time, so it has to be called often.
// begin() comes first, as the rows need their pull-ups.
HexKeys::HexKeys(const uint8_t rows[4], const uint8_t cols[4])
{
    for (uint8_t i = 0; i < 4; i++) {
        this->rows[i] = rows[i];
        this->cols[i] = cols[i];
    }
    last = HEXKEYS_NO_KEY;
    since = 0;
}

void HexKeys::begin()
{
    for (uint8_t i = 0; i < 4; i++) {
        pinMode(rows[i], INPUT_PULLUP);
        pinMode(cols[i], OUTPUT);
        digitalWrite(cols[i], HIGH);
    }
}

char HexKeys::scan()
{
    static const char layout[4][4] = { { '1', '2', '3', 'A' }, { '4', '5', '6', 'B' },
                                        { '7', '8', '9', 'C' }, { '*', '0', '#', 'D' } };
    for (uint8_t c = 0; c < 4; c++) {
        digitalWrite(cols[c], LOW);
        for (uint8_t r = 0; r < 4; r++) {
            if (digitalRead(rows[r]) == LOW) {
                // Release the column before returning, or the next scan would have two columns
                // low.
                digitalWrite(cols[c], HIGH);
                return layout[r][c];
            }
        }
        digitalWrite(cols[c], HIGH);
    }
    return HEXKEYS_NO_KEY;
}

char HexKeys::getKey()
{
    char key = scan();
    unsigned long now = millis();
    if (key == last) {
        if (key != HEXKEYS_NO_KEY && now - since > HEXKEYS_REPEAT_MS) {
            // Backdate since by 480 ms, so the 600 ms test passes again 120 ms from now.
            since = now - HEXKEYS_REPEAT_MS + HEXKEYS_RATE_MS;
            return key;
        }
        return HEXKEYS_NO_KEY;
    }
    // A change within 20 ms of the last accepted one is taken for contact bounce.
    if (now - since < HEXKEYS_DEBOUNCE_MS)
        return HEXKEYS_NO_KEY;
    last = key;
    since = now;
    return key;
}
