/* usb_api.h - the sketch's view of a USB MIDI device
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_API_H
#define USB_API_H

#include <inttypes.h>
#include "usb_private.h"
#include "keylayouts.h"
#ifdef __cplusplus
#include "Stream.h"

class usbMIDI_class {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    void sendNoteOn(uint8_t note, uint8_t velocity, uint8_t channel)
    {
        usb_midi_send(0x09, 0x90 | ((channel - 1) & 15), note & 127, velocity & 127);
    }
    void sendNoteOff(uint8_t note, uint8_t velocity, uint8_t channel)
    {
        usb_midi_send(0x08, 0x80 | ((channel - 1) & 15), note & 127, velocity & 127);
    }
    void sendControlChange(uint8_t control, uint8_t value, uint8_t channel)
    {
        usb_midi_send(0x0B, 0xB0 | ((channel - 1) & 15), control & 127, value & 127);
    }
    void sendProgramChange(uint8_t program, uint8_t channel)
    {
        usb_midi_send(0x0C, 0xC0 | ((channel - 1) & 15), program & 127, 0);
    }
    void send_now()
    {
        usb_midi_flush_output();
    }
    uint8_t read()
    {
        return usb_midi_read();
    }
};

extern usbMIDI_class usbMIDI;
#endif
#endif
