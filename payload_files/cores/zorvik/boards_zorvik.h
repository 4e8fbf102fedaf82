/* boards_zorvik.h - which Zorvik board a build is for, from the chip
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef BOARDS_ZORVIK_H
#define BOARDS_ZORVIK_H

#if defined(__AVR_AT90USB162__)
#define ZORVIK_BOARD_NAME "Zorvik 16"
#define ZORVIK_PINS 21
#define ZORVIK_ANALOG_PINS 0
#elif defined(__AVR_ATmega32U4__)
#define ZORVIK_BOARD_NAME "Zorvik 32"
#define ZORVIK_PINS 25
#define ZORVIK_ANALOG_PINS 12
#elif defined(__AVR_AT90USB646__)
#define ZORVIK_BOARD_NAME "Zorvik 64"
#define ZORVIK_PINS 46
#define ZORVIK_ANALOG_PINS 8
#elif defined(__AVR_AT90USB1286__)
#define ZORVIK_BOARD_NAME "Zorvik 128"
#define ZORVIK_PINS 46
#define ZORVIK_ANALOG_PINS 8
#else
#error "This core is for the Zorvik boards; pick one under Tools > Board"
#endif

#define ZORVIK_LED_PIN 11
#endif
