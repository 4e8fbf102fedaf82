/* zorvik_usb.cpp - the objects that a sketch uses for a USB keyboard, mouse and joystick
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

ZorvikKeyboard Keyboard;

ZorvikMouse Mouse;
static uint8_t zk_mouse_state;

static void zk_mouse_send(int8_t x, int8_t y, int8_t wheel)
{
    if (!zk_usb_configured)
        return;
    uint8_t saved = SREG;
    cli();
    UENUM = MOUSE_ENDPOINT;
    zk_wait_in();
    UEDATX = zk_mouse_state;
    UEDATX = x;
    UEDATX = y;
    UEDATX = wheel;
    zk_send_in();
    SREG = saved;
}

void zk_mouse_move(int8_t x, int8_t y, int8_t wheel)
{
    zk_mouse_send(x, y, wheel);
}

void zk_mouse_buttons(uint8_t buttons)
{
    zk_mouse_state = buttons;
    zk_mouse_send(0, 0, 0);
}
