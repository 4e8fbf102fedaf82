/* zorvik_usb.cpp - the objects that a sketch uses for a USB MIDI device
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

ZorvikMidi Midi;

static uint8_t zk_midi_pending;

void zk_midi_event(uint8_t cin, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (!zk_usb_configured)
        return;
    uint8_t saved = SREG;
    cli();
    UENUM = MIDI_TX_ENDPOINT;
    while (!(UEINTX & (1 << RWAL)))
        ;
    UEDATX = cin;
    UEDATX = status;
    UEDATX = data1;
    UEDATX = data2;
    zk_midi_pending = 1;
    if (!(UEINTX & (1 << RWAL))) {
        UEINTX = 0x3A;
        zk_midi_pending = 0;
    }
    SREG = saved;
}

void zk_midi_flush(void)
{
    if (!zk_midi_pending)
        return;
    uint8_t saved = SREG;
    cli();
    UENUM = MIDI_TX_ENDPOINT;
    UEINTX = 0x3A;
    zk_midi_pending = 0;
    SREG = saved;
}

uint8_t zk_midi_poll(void)
{
    if (!zk_usb_configured)
        return 0;
    uint8_t saved = SREG, got = 0;
    cli();
    UENUM = MIDI_RX_ENDPOINT;
    if ((UEINTX & (1 << RXOUTI)) && UEBCLX >= 4) {
        UEDATX;
        UEDATX;
        UEDATX;
        UEDATX;
        got = 1;
        if (!UEBCLX)
            UEINTX = 0x6B;
    }
    SREG = saved;
    return got;
}
