/* wiring_private.h - what the core's own files share and sketches need not see
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef WIRING_PRIVATE_H
#define WIRING_PRIVATE_H

#include <avr/io.h>
#include <avr/interrupt.h>
#include "wiring.h"

#ifndef cbi
#define cbi(sfr, bit) (_SFR_BYTE(sfr) &= ~_BV(bit))
#endif
#ifndef sbi
#define sbi(sfr, bit) (_SFR_BYTE(sfr) |= _BV(bit))
#endif

#define NOT_ON_TIMER 0
#define TIMER0A 1
#define TIMER0B 2
#define TIMER1A 3
#define TIMER1B 4
#define TIMER1C 5
#define TIMER2A 6
#define TIMER2B 7
#define TIMER3A 8
#define TIMER3B 9
#define TIMER3C 10
#define TIMER4A 11
#define TIMER4D 12

#define EXTERNAL_NUM_INTERRUPTS 8

typedef void (*voidFuncPtr)(void);

#ifdef __cplusplus
extern "C" {
#endif
void zorvik_pwm_init(void);
void zorvik_pwm_write(uint8_t timer, uint8_t value);
void zorvik_pwm_off(uint8_t timer);
void zk_usb_start(void);
#ifdef __cplusplus
}
#endif
#endif
