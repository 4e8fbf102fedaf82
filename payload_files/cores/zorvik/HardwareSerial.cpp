/* HardwareSerial.cpp - Serial1: interrupt driven receive and transmit
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "wiring_private.h"
#include "HardwareSerial.h"

// Moves Serial1 data through two ring buffers shared by the methods and the USART interrupts. The
// producer advances the head and the consumer the tail; equal indexes mean empty, so one slot
// stays unused and 63 bytes fit. write queues a byte and enables the data-register interrupt,
// which feeds the UART.
static volatile uint8_t rx_buffer[SERIAL1_BUFFER_SIZE];
static volatile uint8_t rx_head, rx_tail;
static volatile uint8_t tx_buffer[SERIAL1_BUFFER_SIZE];
static volatile uint8_t tx_head, tx_tail;
static volatile uint8_t transmitting;

void HardwareSerial::begin(uint32_t baud)
{
    // Divisor for double-speed mode, rounded to nearest: 16 MHz at 9600 baud gives (416 - 1) / 2 =
    // 207. The baud rate must not be 0.
    uint16_t divisor = (F_CPU / 4 / baud - 1) / 2;
    rx_head = rx_tail = tx_head = tx_tail = 0;
    UBRR1 = divisor;
    UCSR1A = _BV(U2X1);
    UCSR1B = _BV(RXEN1) | _BV(TXCIE1) | _BV(RXEN1) | _BV(TXEN1) | _BV(RXCIE1);
    UCSR1C = _BV(UCSZ11) | _BV(UCSZ10);
}

void HardwareSerial::end()
{
    flush();
    UCSR1B = 0;
}

int HardwareSerial::available()
{
    uint8_t head = rx_head, tail = rx_tail;
    // When the head has wrapped, the size is added: head 2 and tail 60 give 6.
    return head >= tail ? head - tail : SERIAL1_BUFFER_SIZE + head - tail;
}

int HardwareSerial::peek()
{
    return rx_head == rx_tail ? -1 : rx_buffer[rx_tail];
}

int HardwareSerial::read()
{
    if (rx_head == rx_tail)
        return -1;
    uint8_t c = rx_buffer[rx_tail];
    rx_tail = (rx_tail + 1) % SERIAL1_BUFFER_SIZE;
    return c;
}

void HardwareSerial::flush()
{
    while (transmitting)
        ;
}

PRINT_RESULT HardwareSerial::write(uint8_t c)
{
    uint8_t next = (tx_head + 1) % SERIAL1_BUFFER_SIZE;
    // Room appears only when the transmit interrupt advances tx_tail, so interrupts must be
    // enabled here.
    while (next == tx_tail)
        ;  /* wait for room */
    tx_buffer[tx_head] = c;
    tx_head = next;
    transmitting = 1;
    UCSR1B |= _BV(UDRIE1);
    PRINT_RETURN(1);
}

ISR(USART1_RX_vect)
{
    uint8_t c = UDR1;
    uint8_t next = (rx_head + 1) % SERIAL1_BUFFER_SIZE;
    if (next != rx_tail) {
        rx_buffer[rx_head] = c;
        rx_head = next;
    }
}

ISR(USART1_UDRE_vect)
{
    if (tx_head == tx_tail) {
        // This interrupt repeats for as long as the data register is empty, so it is turned off
        // until write enables it again.
        UCSR1B &= ~_BV(UDRIE1);
        return;
    }
    UDR1 = tx_buffer[tx_tail];
    tx_tail = (tx_tail + 1) % SERIAL1_BUFFER_SIZE;
}

ISR(USART1_TX_vect)
{
    if (tx_head == tx_tail)
        transmitting = 0;
}

HardwareSerial Serial1;
