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

class Keyboard_class : public Print {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    PRINT_RESULT write(uint8_t c)
    {
        usb_keyboard_write(c);
        PRINT_RETURN(1);
    }
    void setModifiers(uint8_t m)
    {
        keyboard_modifier_keys = m;
    }
    void sendNow()
    {
        usb_keyboard_send();
    }
    using Print::write;
};

extern Keyboard_class Keyboard;

class usb_mouse_class {
public:
    void move(int8_t x, int8_t y, int8_t wheel = 0) { usb_mouse_move(x, y, wheel); }
    void setButtons(uint8_t left, uint8_t middle, uint8_t right)
    {
        usb_mouse_buttons((left ? 1 : 0) | (right ? 2 : 0) | (middle ? 4 : 0));
    }
};

extern usb_mouse_class Mouse;
#endif
#endif
