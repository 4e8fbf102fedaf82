/* KeyScan.cpp - PS/2 keyboards: reads keys through the clock interrupt
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "KeyScan.h"

#include <avr/pgmspace.h>

// Collects typed characters in a ring buffer that on_clock() fills from the interrupt and read()
// empties. This state is static, so all KeyScan objects share one keyboard. One slot stays free to
// tell full from empty, so 15 characters can wait and further ones are dropped.
static volatile char buffer[KEYSCAN_BUFFER];
static volatile uint8_t head, tail;
static uint8_t keyscan_data_pin;

/* Scan code set 2 for the letters and digits; 0 where nothing is typed. */
static const char PROGMEM codes[0x50] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\t', '`', 0,
    0, 0, 0, 0, 0, 'q', '1', 0, 0, 0, 'z', 's', 'a', 'w', '2', 0,
    0, 'c', 'x', 'd', 'e', '4', '3', 0, 0, ' ', 'v', 'f', 't', 'r', '5', 0,
    0, 'n', 'b', 'h', 'g', 'y', '6', 0, 0, 0, 'm', 'j', 'u', '7', '8', 0,
    0, ',', 'k', 'i', 'o', '0', '9', 0, 0, '.', '/', 'l', ';', 'p', '-', 0 };

static void on_clock(void)
{
    static uint8_t bit, value, release;
    uint8_t in = digitalRead(keyscan_data_pin);
    // A frame has 11 bits: start, eight data bits with the lowest first, parity and stop. Only
    // bits 1 to 8 are kept.
    if (bit >= 1 && bit <= 8)
        value |= in << (bit - 1);
    if (++bit < 11)
        return;
    bit = 0;
    // 0xF0 announces a released key, so the code after it is swallowed instead of typed.
    if (value == 0xF0) {
        release = 1;
    } else if (release) {
        release = 0;
    } else if (value < sizeof(codes)) {
        char c = pgm_read_byte(&codes[value]);
        uint8_t next = (head + 1) % KEYSCAN_BUFFER;
        if (c && next != tail) {
            buffer[head] = c;
            head = next;
        }
    }
    value = 0;
}

KeyScan::KeyScan(uint8_t data_pin, uint8_t irq)
{
    this->data_pin = data_pin;
    this->irq = irq;
}

void KeyScan::begin()
{
    pinMode(data_pin, INPUT_PULLUP);
    // Set before the interrupt is attached, because on_clock() reads from this pin.
    keyscan_data_pin = data_pin;
    attachInterrupt(irq, on_clock, FALLING);
}

bool KeyScan::available()
{
    return head != tail;
}

char KeyScan::read()
{
    if (head == tail)
        return 0;
    char c = buffer[tail];
    tail = (tail + 1) % KEYSCAN_BUFFER;
    return c;
}
