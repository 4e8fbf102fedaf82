/* wiring.c - time keeping (millis, micros, delay) and start-up of the chip
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/wdt.h>
#include "wiring_private.h"

/* Timer 0 overflows every 1024 us at 16 MHz; the fraction is carried so that
 * millis() does not drift. */
#define MICROS_PER_OVERFLOW (clockCyclesToMicroseconds(64 * 256))
#define MILLIS_INC (MICROS_PER_OVERFLOW / 1000)
#define FRACT_INC ((MICROS_PER_OVERFLOW % 1000) >> 3)
#define FRACT_MAX (1000 >> 3)

volatile unsigned long timer0_overflow_count = 0;
volatile unsigned long timer0_millis = 0;
static unsigned char timer0_fract = 0;

ISR(TIMER0_OVF_vect)
{
    unsigned long m = timer0_millis;
    unsigned char f = timer0_fract;
    m += MILLIS_INC;
    f += FRACT_INC;
    if (f >= FRACT_MAX) {
        f -= FRACT_MAX;
        m += 1;
    }
    timer0_fract = f;
    timer0_millis = m;
    timer0_overflow_count++;
}

unsigned long millis(void)
{
    unsigned long m;
    uint8_t saved = SREG;
    cli();
    m = timer0_millis;
    SREG = saved;
    return m;
}

unsigned long micros(void)
{
    unsigned long m;
    uint8_t saved = SREG, t;
    cli();
    m = timer0_overflow_count;
    t = TCNT0;
    if ((TIFR0 & _BV(TOV0)) && t < 255)
        m++;
    SREG = saved;
    return ((m << 8) + t) * (64 / clockCyclesPerMicrosecond());
}

void delay(unsigned long ms)
{
    unsigned long start = micros();
    while (ms > 0) {
        if (micros() - start >= 1000) {
            ms--;
            start += 1000;
        }
    }
}

void delayMicroseconds(unsigned int us)
{
#if F_CPU >= 16000000L
    if (--us == 0)
        return;
    us <<= 2;
#elif F_CPU >= 8000000L
    if (--us == 0)
        return;
    us <<= 1;
#else
    if (us < 4)
        return;
    us >>= 1;
#endif
    __asm__ __volatile__("1: sbiw %0,1" "\n\t" "brne 1b" : "=w"(us) : "0"(us));
}

void init(void)
{
    sei();
    /* timer 0: fast PWM, clock / 64, overflow interrupt for millis() */
    TCCR0A = _BV(WGM01) | _BV(WGM00);
    TCCR0B = _BV(CS01) | _BV(CS00);
    TIMSK0 = _BV(TOIE0);
    zorvik_pwm_init();
#ifdef ADCSRA
    /* ADC clock below 200 kHz (the Zorvik 16 has no ADC) */
    ADCSRA = _BV(ADEN) | _BV(ADPS2) | _BV(ADPS1) | _BV(ADPS0);
#endif
    zk_usb_start();
}

/* Jumps to the bootloader, as if the button on the board had been pressed. */
void zorvikReboot(void)
{
    cli();
    UDCON = 1;
    USBCON = _BV(FRZCLK);
    delayMicroseconds(15000);
#if defined(__AVR_AT90USB162__)
    __asm__ volatile("jmp 0x3E00");
#elif defined(__AVR_ATmega32U4__)
    __asm__ volatile("jmp 0x7E00");
#elif defined(__AVR_AT90USB646__)
    __asm__ volatile("jmp 0xFC00");
#else
    __asm__ volatile("jmp 0x1FC00");
#endif
    for (;;)
        ;
}

const char *zorvikBoardName(void)
{
    return ZORVIK_BOARD_NAME;
}
