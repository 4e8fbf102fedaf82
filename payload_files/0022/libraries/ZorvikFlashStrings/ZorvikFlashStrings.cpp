/* ZorvikFlashStrings.cpp - texts kept in flash instead of RAM
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include "ZorvikFlashStrings.h"

void printFlash(Print &out, const char *flash_text)
{
    char c;
    while ((c = pgm_read_byte(flash_text++)) != 0)
        out.write((uint8_t)c);
}

void printlnFlash(Print &out, const char *flash_text)
{
    printFlash(out, flash_text);
    out.println();
}

size_t flashLength(const char *flash_text)
{
    return strlen_P(flash_text);
}
