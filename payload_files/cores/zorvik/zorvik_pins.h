/* zorvik_pins.h - fast pin access for constant pin numbers
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ZORVIK_PINS_H
#define ZORVIK_PINS_H

#include <avr/io.h>
#include "boards_zorvik.h"

/* Each pin is a port and a bit; a constant pin number compiles to one
 * sbi/cbi instruction, any other goes through the tables in pin_tables.c. */
#define CORE_PIN_PORT(p)  (*zorvik_port_out[(p)])
#define CORE_PIN_DDR(p)   (*zorvik_port_ddr[(p)])
#define CORE_PIN_IN(p)    (*zorvik_port_in[(p)])
#define CORE_PIN_MASK(p)  (zorvik_pin_mask[(p)])

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t * const zorvik_port_out[];
extern volatile uint8_t * const zorvik_port_ddr[];
extern volatile uint8_t * const zorvik_port_in[];
extern const uint8_t zorvik_pin_mask[];
extern const uint8_t zorvik_pin_timer[];
extern const uint8_t zorvik_analog_channel[];
#ifdef __cplusplus
}
#endif

static inline void digitalWriteFast(uint8_t pin, uint8_t value) __attribute__((always_inline));
static inline void digitalWriteFast(uint8_t pin, uint8_t value)
{
    if (pin >= ZORVIK_PINS)
        return;
    if (value)
        CORE_PIN_PORT(pin) |= CORE_PIN_MASK(pin);
    else
        CORE_PIN_PORT(pin) &= ~CORE_PIN_MASK(pin);
}

static inline uint8_t digitalReadFast(uint8_t pin) __attribute__((always_inline));
static inline uint8_t digitalReadFast(uint8_t pin)
{
    if (pin >= ZORVIK_PINS)
        return 0;
    return (CORE_PIN_IN(pin) & CORE_PIN_MASK(pin)) ? 1 : 0;
}
#endif
