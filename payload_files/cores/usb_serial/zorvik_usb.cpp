/* zorvik_usb.cpp - the objects that a sketch uses for a USB serial port (CDC-ACM)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

ZorvikUsbSerial Serial;

#define RX_SIZE 64
static uint8_t rx_buffer[RX_SIZE];
static uint8_t rx_count, rx_next;

static uint8_t fill_rx(void)
{
    if (rx_next < rx_count)
        return 1;
    if (!zk_usb_configured)
        return 0;
    uint8_t saved = SREG;
    cli();
    UENUM = CDC_RX_ENDPOINT;
    rx_count = 0;
    rx_next = 0;
    if (UEINTX & (1 << RXOUTI)) {
        while (UEBCLX && rx_count < RX_SIZE)
            rx_buffer[rx_count++] = UEDATX;
        UEINTX = 0x6B;
    }
    SREG = saved;
    return rx_next < rx_count;
}

uint8_t zk_serial_available(void) { return fill_rx() ? rx_count - rx_next : 0; }
int16_t zk_serial_getc(void) { return fill_rx() ? rx_buffer[rx_next++] : -1; }
int16_t zk_serial_peekc(void) { return fill_rx() ? rx_buffer[rx_next] : -1; }

int8_t zk_serial_putc(uint8_t c)
{
    if (!zk_usb_configured)
        return -1;
    uint8_t saved = SREG;
    cli();
    UENUM = CDC_TX_ENDPOINT;
    while (!(UEINTX & (1 << RWAL)))
        ;
    UEDATX = c;
    if (!(UEINTX & (1 << RWAL)))
        UEINTX = 0x3A;
    SREG = saved;
    return 0;
}

void zk_serial_flush(void)
{
    uint8_t saved = SREG;
    cli();
    UENUM = CDC_TX_ENDPOINT;
    if (UEBCLX)
        UEINTX = 0x3A;
    SREG = saved;
}
