/* ZorvikFlashStrings.h - texts kept in flash instead of RAM
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKFLASHSTRINGS_H
#define ZORVIKFLASHSTRINGS_H

#include "WProgram.h"
#include <avr/pgmspace.h>

/* FS("text") keeps a text in flash; printFlash() prints it. Arduino 1.0
 * brings F() for the same job, which is why this library is for 0022 only. */
#define FS(text) (PSTR(text))

void printFlash(Print &out, const char *flash_text);
void printlnFlash(Print &out, const char *flash_text);
size_t flashLength(const char *flash_text);

#endif
