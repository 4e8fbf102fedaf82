/* HexKeys.h - 4x4 matrix keypads: scanning, debouncing, key repeat
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef HEXKEYS_H
#define HEXKEYS_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define HEXKEYS_NO_KEY           0  /* getKey() when nothing is pressed */

class HexKeys {
public:
    HexKeys(const uint8_t rows[4], const uint8_t cols[4]);
    void begin();
    /* the key held now, or HEXKEYS_NO_KEY */
    char scan();
    /* a new key press, once, or HEXKEYS_NO_KEY */
    char getKey();

private:
    uint8_t rows[4], cols[4];
    char last;
    unsigned long since;
};

#endif
