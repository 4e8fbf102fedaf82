/* zorvik_usb.h - the sketch's view of a USB keyboard and mouse (the older, smaller code)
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

class ZorvikKeyboard : public Print {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    PRINT_RESULT write(uint8_t c)
    {
        zk_keys_type(c);
        PRINT_RETURN(1);
    }
    void setModifiers(uint8_t m)
    {
        zk_key_modifiers = m;
    }
    void sendNow()
    {
        zk_keys_send();
    }
    using Print::write;
};

extern ZorvikKeyboard Keyboard;

class ZorvikMouse {
public:
    void move(int8_t x, int8_t y, int8_t wheel = 0) { zk_mouse_move(x, y, wheel); }
    void setButtons(uint8_t left, uint8_t middle, uint8_t right)
    {
        zk_mouse_buttons((left ? 1 : 0) | (right ? 2 : 0) | (middle ? 4 : 0));
    }
};

extern ZorvikMouse Mouse;
#endif
#endif
