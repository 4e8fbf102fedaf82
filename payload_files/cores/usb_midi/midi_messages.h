/* midi_messages.h - MIDI message types and the USB MIDI event packet
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef MIDI_MESSAGES_H
#define MIDI_MESSAGES_H

#include <stdint.h>

/* A USB MIDI event is four bytes: cable and code index, then up to three
 * bytes of the MIDI message. */
#define MIDI_CIN_NOTE_OFF        0x08
#define MIDI_CIN_NOTE_ON         0x09
#define MIDI_CIN_POLY_PRESSURE   0x0A
#define MIDI_CIN_CONTROL_CHANGE  0x0B
#define MIDI_CIN_PROGRAM_CHANGE  0x0C
#define MIDI_CIN_CHANNEL_PRESSURE 0x0D
#define MIDI_CIN_PITCH_BEND      0x0E

#define MIDI_NOTE_OFF        0x80
#define MIDI_NOTE_ON         0x90
#define MIDI_CONTROL_CHANGE  0xB0
#define MIDI_PROGRAM_CHANGE  0xC0
#define MIDI_PITCH_BEND      0xE0

typedef struct {
    uint8_t header;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
} midi_event_packet;
#endif
