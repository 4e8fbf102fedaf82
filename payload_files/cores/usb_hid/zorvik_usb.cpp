/* zorvik_usb.cpp - the objects that a sketch uses for a USB keyboard, mouse and joystick
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

Keyboard_class Keyboard;

usb_mouse_class Mouse;
static uint8_t mouse_buttons;

static void mouse_send(int8_t x, int8_t y, int8_t wheel)
{
    if (!usb_configuration)
        return;
    uint8_t saved = SREG;
    cli();
    UENUM = MOUSE_ENDPOINT;
    usb_wait_in_ready();
    UEDATX = mouse_buttons;
    UEDATX = x;
    UEDATX = y;
    UEDATX = wheel;
    usb_send_in();
    SREG = saved;
}

void usb_mouse_move(int8_t x, int8_t y, int8_t wheel)
{
    mouse_send(x, y, wheel);
}

void usb_mouse_buttons(uint8_t buttons)
{
    mouse_buttons = buttons;
    mouse_send(0, 0, 0);
}
