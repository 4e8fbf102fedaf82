/* wiring_analog.c - analogRead, analogReference and analogWrite
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

static uint8_t analog_reference = DEFAULT;

void analogReference(uint8_t type)
{
    analog_reference = type;
}

int analogRead(uint8_t pin)
{
#if ZORVIK_ANALOG_PINS == 0
    (void)pin;
    return 0;
#else
    if (pin >= 21)
        pin -= 21;
    if (pin >= ZORVIK_ANALOG_PINS)
        return 0;
    uint8_t channel = zorvik_analog_channel[pin];
#ifdef MUX5
    ADCSRB = (channel & 8) ? _BV(MUX5) : 0;
#endif
    ADMUX = (analog_reference << 6) | (channel & 7);
    ADCSRA |= _BV(ADSC);
    while (ADCSRA & _BV(ADSC))
        ;
    uint8_t low = ADCL;
    uint8_t high = ADCH;
    return (high << 8) | low;
#endif
}

void analogWrite(uint8_t pin, int value)
{
    if (pin >= ZORVIK_PINS)
        return;
    pinMode(pin, OUTPUT);
    uint8_t timer = zorvik_pin_timer[pin];
    if (timer == NOT_ON_TIMER || value <= 0 || value >= 255) {
        digitalWrite(pin, value < 128 ? LOW : HIGH);
        return;
    }
    zorvik_pwm_write(timer, (uint8_t)value);
}
