/* pin_tables.c - pin tables: port, bit, timer and analog channel of every pin
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "zorvik_pins.h"
#include "wiring_private.h"

#if defined(__AVR_ATmega32U4__)
volatile uint8_t * const zorvik_port_out[] = {
    &PORTB, &PORTB, &PORTB, &PORTB, &PORTB, &PORTD, &PORTD, &PORTD, &PORTD, &PORTC,
    &PORTC, &PORTD, &PORTD, &PORTB, &PORTB, &PORTB, &PORTB, &PORTF, &PORTF, &PORTF,
    &PORTF, &PORTF, &PORTF, &PORTD, &PORTE };
volatile uint8_t * const zorvik_port_ddr[] = {
    &DDRB, &DDRB, &DDRB, &DDRB, &DDRB, &DDRD, &DDRD, &DDRD, &DDRD, &DDRC,
    &DDRC, &DDRD, &DDRD, &DDRB, &DDRB, &DDRB, &DDRB, &DDRF, &DDRF, &DDRF,
    &DDRF, &DDRF, &DDRF, &DDRD, &DDRE };
volatile uint8_t * const zorvik_port_in[] = {
    &PINB, &PINB, &PINB, &PINB, &PINB, &PIND, &PIND, &PIND, &PIND, &PINC,
    &PINC, &PIND, &PIND, &PINB, &PINB, &PINB, &PINB, &PINF, &PINF, &PINF,
    &PINF, &PINF, &PINF, &PIND, &PINE };
const uint8_t zorvik_pin_mask[] = {
    1, 2, 4, 8, 128, 1, 2, 4, 8, 64, 128, 64, 128, 16, 32, 64, 128, 128, 64, 32, 16, 2, 1, 32, 64 };
const uint8_t zorvik_pin_timer[] = {
    0, 0, 0, 0, TIMER0A, TIMER0B, 0, 0, 0, TIMER3A, TIMER4A, 0, TIMER4D, 0, TIMER1A, TIMER1B,
    TIMER1C, 0, 0, 0, 0, 0, 0, 0, 0 };
const uint8_t zorvik_analog_channel[] = { 0, 1, 4, 5, 6, 7, 11, 12, 13, 8, 10, 9 };
#elif defined(__AVR_AT90USB162__)
/* Zorvik 16: port B is pins 0 to 7, port D pins 8 to 15, port C pins 16 to 20. */
volatile uint8_t * const zorvik_port_out[] = {
    &PORTB, &PORTB, &PORTB, &PORTB, &PORTB, &PORTB, &PORTB, &PORTB,
    &PORTD, &PORTD, &PORTD, &PORTD, &PORTD, &PORTD, &PORTD, &PORTD,
    &PORTC, &PORTC, &PORTC, &PORTC, &PORTC };
volatile uint8_t * const zorvik_port_ddr[] = {
    &DDRB, &DDRB, &DDRB, &DDRB, &DDRB, &DDRB, &DDRB, &DDRB,
    &DDRD, &DDRD, &DDRD, &DDRD, &DDRD, &DDRD, &DDRD, &DDRD,
    &DDRC, &DDRC, &DDRC, &DDRC, &DDRC };
volatile uint8_t * const zorvik_port_in[] = {
    &PINB, &PINB, &PINB, &PINB, &PINB, &PINB, &PINB, &PINB,
    &PIND, &PIND, &PIND, &PIND, &PIND, &PIND, &PIND, &PIND,
    &PINC, &PINC, &PINC, &PINC, &PINC };
const uint8_t zorvik_pin_mask[] = {
    1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128, 4, 16, 32, 64, 128 };
const uint8_t zorvik_pin_timer[] = {
    0, 0, 0, 0, 0, 0, 0, TIMER0A, TIMER0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, TIMER1B, TIMER1A, 0 };
const uint8_t zorvik_analog_channel[] = { 0 };
#else
/* The at90usb chips: ports B, C, D, E and F in order, eight pins each. */
#define P8(r) &r, &r, &r, &r, &r, &r, &r, &r
volatile uint8_t * const zorvik_port_out[] = { P8(PORTD), P8(PORTC), P8(PORTB), P8(PORTF), P8(PORTE) };
volatile uint8_t * const zorvik_port_ddr[] = { P8(DDRD), P8(DDRC), P8(DDRB), P8(DDRF), P8(DDRE) };
volatile uint8_t * const zorvik_port_in[] = { P8(PIND), P8(PINC), P8(PINB), P8(PINF), P8(PINE) };
#define M8 1, 2, 4, 8, 16, 32, 64, 128
const uint8_t zorvik_pin_mask[] = { M8, M8, M8, M8, M8 };
const uint8_t zorvik_pin_timer[40] = { [0] = TIMER0B, [14] = TIMER2A, [15] = TIMER1A,
                                       [16] = TIMER1B, [24] = TIMER3A, [25] = TIMER3B };
const uint8_t zorvik_analog_channel[] = { 0, 1, 2, 3, 4, 5, 6, 7 };
#endif
