/* wiring_digital.c - pinMode, digitalWrite and digitalRead
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

void pinMode(uint8_t pin, uint8_t mode)
{
    if (pin >= ZORVIK_PINS)
        return;
    uint8_t mask = CORE_PIN_MASK(pin);
    uint8_t saved = SREG;
    cli();
    if (mode == OUTPUT) {
        CORE_PIN_DDR(pin) |= mask;
    } else {
        CORE_PIN_DDR(pin) &= ~mask;
        if (mode == INPUT_PULLUP)
            CORE_PIN_PORT(pin) |= mask;
        else
            CORE_PIN_PORT(pin) &= ~mask;
    }
    SREG = saved;
}

void digitalWrite(uint8_t pin, uint8_t value)
{
    if (pin >= ZORVIK_PINS)
        return;
    /* a pin that drives PWM stops doing so */
    if (zorvik_pin_timer[pin] != NOT_ON_TIMER)
        zorvik_pwm_off(zorvik_pin_timer[pin]);
    uint8_t saved = SREG;
    cli();
    if (value)
        CORE_PIN_PORT(pin) |= CORE_PIN_MASK(pin);
    else
        CORE_PIN_PORT(pin) &= ~CORE_PIN_MASK(pin);
    SREG = saved;
}

uint8_t digitalRead(uint8_t pin)
{
    if (pin >= ZORVIK_PINS)
        return LOW;
    if (zorvik_pin_timer[pin] != NOT_ON_TIMER)
        zorvik_pwm_off(zorvik_pin_timer[pin]);
    return (CORE_PIN_IN(pin) & CORE_PIN_MASK(pin)) ? HIGH : LOW;
}
