/* ZorvikUart2.cpp - a second buffered serial port on the board's UART pins
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include <avr/interrupt.h>
#include "ZorvikUart2.h"

// Receives by interrupt into a ring buffer, while sending waits on the hardware. The interrupt
// advances head and read() advances tail. Equal indexes mean empty, so one slot stays free and 127
// bytes fit.
static volatile uint8_t buffer[ZORVIKUART2_RX_BUFFER];
static volatile uint8_t head, tail;
static volatile unsigned int lost;

void ZorvikUart2::begin(unsigned long baud, uint8_t config)
{
    head = tail = 0;
    lost = 0;
    // In double-speed mode, 16 MHz at 9600 baud gives 208 - 1 = 207.
    UBRR1 = (F_CPU / 8 / baud) - 1;
    UCSR1A = _BV(U2X1);
    UCSR1C = config;
    UCSR1B = _BV(RXEN1) | _BV(TXEN1) | _BV(RXCIE1);
}

void ZorvikUart2::end()
{
    UCSR1B = 0;
}

int ZorvikUart2::available()
{
    // After a wrap, head 5 and tail 120 give 13.
    return (uint8_t)(head - tail + ZORVIKUART2_RX_BUFFER) % ZORVIKUART2_RX_BUFFER;
}

int ZorvikUart2::peek()
{
    return head == tail ? -1 : buffer[tail];
}

int ZorvikUart2::read()
{
    if (head == tail)
        return -1;
    uint8_t c = buffer[tail];
    tail = (tail + 1) % ZORVIKUART2_RX_BUFFER;
    return c;
}

void ZorvikUart2::flush()
{
    while (!(UCSR1A & _BV(TXC1)) && (UCSR1B & _BV(TXEN1)))
        ;
}

size_t ZorvikUart2::write(uint8_t c)
{
    while (!(UCSR1A & _BV(UDRE1)))
        ;
    // Writing one clears TXC1, so flush() waits for this byte, not an earlier one.
    UCSR1A |= _BV(TXC1);
    UDR1 = c;
    return 1;
}

unsigned int ZorvikUart2::overruns() const
{
    return lost;
}

ISR(USART1_RX_vect)
{
    // Read even when the buffer is full, because reading UDR1 clears the interrupt; the new byte
    // is then dropped and counted.
    uint8_t c = UDR1;
    uint8_t next = (head + 1) % ZORVIKUART2_RX_BUFFER;
    if (next == tail) {
        lost++;
        return;
    }
    buffer[head] = c;
    head = next;
}

ZorvikUart2 Uart2;
