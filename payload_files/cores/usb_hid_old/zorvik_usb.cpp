/* zorvik_usb.cpp - the objects that a sketch uses for a USB keyboard and mouse (the older, smaller code)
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

uint8_t keyboard_modifier_keys;
uint8_t keyboard_keys[6];

int8_t usb_keyboard_send(void)
{
    if (!usb_configuration)
        return -1;
    uint8_t saved = SREG;
    cli();
    UENUM = KEYBOARD_ENDPOINT;
    usb_wait_in_ready();
    UEDATX = keyboard_modifier_keys;
    UEDATX = 0;
    for (uint8_t i = 0; i < 6; i++)
        UEDATX = keyboard_keys[i];
    usb_send_in();
    SREG = saved;
    return 0;
}

int8_t usb_keyboard_press(uint8_t key, uint8_t modifier)
{
    keyboard_modifier_keys = modifier;
    keyboard_keys[0] = key;
    usb_keyboard_send();
    keyboard_modifier_keys = 0;
    keyboard_keys[0] = 0;
    return usb_keyboard_send();
}

void usb_keyboard_write(uint8_t c)
{
    uint8_t code = unicode_to_keycode(c);
    if (code)
        usb_keyboard_press(code & KEYCODE_MASK, (code & SHIFT_MASK) ? MOD_SHIFT : 0);
}
