/* pwm_timers.c - the timers behind analogWrite
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "wiring_private.h"

/* Sets up the hardware timers and connects or disconnects their compare outputs, which is how
   analogWrite gets a duty cycle onto a pin. Init runs once at start-up and leaves the timers
   running freely; after that, write and off change only compare values and output bits. Timer 0 is
   configured by init() in wiring.c, because millis() depends on it. */
void zorvik_pwm_init(void)
{
    /* timer 1 and 3: 8-bit phase correct PWM, clock / 64 (about 490 Hz) */
    TCCR1A = _BV(WGM10);
    TCCR1B = _BV(CS11) | _BV(CS10);
#ifdef TCCR3A
    TCCR3A = _BV(WGM30);
    TCCR3B = _BV(CS31) | _BV(CS30);
#endif
#ifdef TCCR2A
    TCCR2A = _BV(WGM20);
    TCCR2B = _BV(CS22);
#endif
#ifdef TCCR4A
    TCCR4B = _BV(CS42) | _BV(CS41) | _BV(CS40);
    TCCR4D = _BV(WGM40);
    /* TC4H supplies the top bits of timer 4's 10-bit registers, so it must be 0 before OCR4C is
       written; the count then tops out at 255, like the 8-bit timers. */
    TC4H = 0;
    OCR4C = 255;
#endif
}

/* The compare value sets the duty and the COM bit hands the pin to the timer. analogWrite passes
   only 1 to 254; 0 and 255 go through digitalWrite. */
void zorvik_pwm_write(uint8_t timer, uint8_t value)
{
    switch (timer) {
    case TIMER0A: OCR0A = value; sbi(TCCR0A, COM0A1); break;
    case TIMER0B: OCR0B = value; sbi(TCCR0A, COM0B1); break;
    case TIMER1A: OCR1A = value; sbi(TCCR1A, COM1A1); break;
    case TIMER1B: OCR1B = value; sbi(TCCR1A, COM1B1); break;
    case TIMER1C: OCR1C = value; sbi(TCCR1A, COM1C1); break;
#ifdef TCCR2A
    case TIMER2A: OCR2A = value; sbi(TCCR2A, COM2A1); break;
#endif
#ifdef TCCR3A
    case TIMER3A: OCR3A = value; sbi(TCCR3A, COM3A1); break;
#endif
#ifdef TCCR4A
    case TIMER4A: OCR4A = value; sbi(TCCR4A, COM4A1); sbi(TCCR4A, PWM4A); break;
    case TIMER4D: OCR4D = value; sbi(TCCR4C, COM4D1); sbi(TCCR4C, PWM4D); break;
#endif
    default: break;
    }
}

/* Clearing the COM bit gives the pin back to its PORT bit while the timer keeps counting. */
void zorvik_pwm_off(uint8_t timer)
{
    switch (timer) {
    case TIMER0A: cbi(TCCR0A, COM0A1); break;
    case TIMER0B: cbi(TCCR0A, COM0B1); break;
    case TIMER1A: cbi(TCCR1A, COM1A1); break;
    case TIMER1B: cbi(TCCR1A, COM1B1); break;
    case TIMER1C: cbi(TCCR1A, COM1C1); break;
#ifdef TCCR2A
    case TIMER2A: cbi(TCCR2A, COM2A1); break;
#endif
#ifdef TCCR3A
    case TIMER3A: cbi(TCCR3A, COM3A1); break;
#endif
#ifdef TCCR4A
    case TIMER4A: cbi(TCCR4A, COM4A1); break;
    case TIMER4D: cbi(TCCR4C, COM4D1); break;
#endif
    default: break;
    }
}
