/* wiring.h - the Arduino language functions of the Zorvik core
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef WIRING_H
#define WIRING_H

#include <avr/io.h>
#include <stdint.h>
#include <stdlib.h>
#include "binary.h"
#include "pins_arduino.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gives sketches and the core one shared set of constants, arithmetic and bit macros, and
   C-linkage prototypes. The macros expand in place, so they accept mixed types but may evaluate an
   argument more than once. The clock conversions use F_CPU and underlie micros() and pulseIn(). */
#define HIGH 0x1
#define LOW  0x0
#define INPUT 0x0
#define OUTPUT 0x1
/* pinMode makes the pin an input and also sets its PORT bit, which turns on the pull-up. */
#define INPUT_PULLUP 0x2

#define LSBFIRST 0
#define MSBFIRST 1

#define CHANGE 1
#define FALLING 2
#define RISING 3

/* analogRead shifts these left by 6 into the reference bits of ADMUX, so they must fit in two
   bits. */
#define DEFAULT 1
#define EXTERNAL 0
#define INTERNAL 3

#define PI 3.1415926535897932384626433832795
#define HALF_PI 1.5707963267948966192313216916398
#define TWO_PI 6.283185307179586476925286766559
#define DEG_TO_RAD 0.017453292519943295769236907684886
#define RAD_TO_DEG 57.295779513082320876798154814105

/* stdlib.h declares abs(); the macro below takes over any type */
#ifdef abs
#undef abs
#endif
/* Arguments with side effects are unsuitable here: min(i++, 5) increments i twice when i starts
   below 5. */
#define min(a, b) ((a) < (b) ? (a) : (b))
#define max(a, b) ((a) > (b) ? (a) : (b))
#define abs(x) ((x) > 0 ? (x) : -(x))
#define constrain(v, lo, hi) ((v) < (lo) ? (lo) : ((v) > (hi) ? (hi) : (v)))
/* Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, since the cast to long truncates. */
#define round(x) ((x) >= 0 ? (long)((x) + 0.5) : (long)((x) - 0.5))
#define radians(deg) ((deg) * DEG_TO_RAD)
#define degrees(rad) ((rad) * RAD_TO_DEG)
#define sq(x) ((x) * (x))

#define interrupts() sei()
/* Unlike saving and restoring SREG, this pair does not remember whether interrupts were already
   off. */
#define noInterrupts() cli()

#define clockCyclesPerMicrosecond() (F_CPU / 1000000L)
/* Integer division: at 16 MHz, 16384 cycles / 16 gives 1024 us. */
#define clockCyclesToMicroseconds(a) ((a) / clockCyclesPerMicrosecond())
#define microsecondsToClockCycles(a) ((a) * clockCyclesPerMicrosecond())

#define lowByte(w) ((uint8_t)((w) & 0xff))
#define highByte(w) ((uint8_t)((w) >> 8))
#define bitRead(value, bit) (((value) >> (bit)) & 0x01)
/* 1UL keeps the shift 32 bits wide; a plain int has 16 bits on AVR, so bits 16 to 31 would be
   lost. */
#define bitSet(value, bit) ((value) |= (1UL << (bit)))
#define bitClear(value, bit) ((value) &= ~(1UL << (bit)))
#define bitWrite(value, bit, bitvalue) ((bitvalue) ? bitSet(value, bit) : bitClear(value, bit))
#define bit(b) (1UL << (b))

/* An 8-bit integer, not a C++ bool: storing 256 leaves 0. */
typedef uint8_t boolean;
typedef uint8_t byte;

void init(void);
void pinMode(uint8_t pin, uint8_t mode);
void digitalWrite(uint8_t pin, uint8_t value);
uint8_t digitalRead(uint8_t pin);
int analogRead(uint8_t pin);
void analogReference(uint8_t type);
void analogWrite(uint8_t pin, int value);
unsigned long millis(void);
unsigned long micros(void);
void delay(unsigned long ms);
void delayMicroseconds(unsigned int us);
unsigned long pulseIn(uint8_t pin, uint8_t state, unsigned long timeout);
void shiftOut(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order, uint8_t value);
uint8_t shiftIn(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order);
void attachInterrupt(uint8_t number, void (*handler)(void), uint8_t mode);
void detachInterrupt(uint8_t number);
void zorvikReboot(void);
const char *zorvikBoardName(void);

void setup(void);
void loop(void);

#ifdef __cplusplus
}
#endif
#endif
