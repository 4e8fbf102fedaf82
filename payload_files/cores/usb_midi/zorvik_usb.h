/* zorvik_usb.h - the sketch's view of a USB MIDI device
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ZORVIK_USB_H
#define ZORVIK_USB_H

#include <inttypes.h>
#include "usb_config.h"
#include "keyboard_layouts.h"
#ifdef __cplusplus
#include "Stream.h"

class ZorvikMidi {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    void noteOn(uint8_t note, uint8_t velocity, uint8_t channel)
    {
        zk_midi_event(0x09, 0x90 | ((channel - 1) & 15), note & 127, velocity & 127);
    }
    void noteOff(uint8_t note, uint8_t velocity, uint8_t channel)
    {
        zk_midi_event(0x08, 0x80 | ((channel - 1) & 15), note & 127, velocity & 127);
    }
    void controlChange(uint8_t control, uint8_t value, uint8_t channel)
    {
        zk_midi_event(0x0B, 0xB0 | ((channel - 1) & 15), control & 127, value & 127);
    }
    void programChange(uint8_t program, uint8_t channel)
    {
        zk_midi_event(0x0C, 0xC0 | ((channel - 1) & 15), program & 127, 0);
    }
    void sendNow()
    {
        zk_midi_flush();
    }
    uint8_t read()
    {
        return zk_midi_poll();
    }
};

extern ZorvikMidi Midi;
#endif
#endif
