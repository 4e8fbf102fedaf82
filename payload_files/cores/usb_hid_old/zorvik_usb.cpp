/* zorvik_usb.cpp - the objects that a sketch uses for a USB keyboard and mouse (the older, smaller code)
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

uint8_t zk_key_modifiers;
uint8_t zk_key_codes[6];

int8_t zk_keys_send(void)
{
    if (!zk_usb_configured)
        return -1;
    uint8_t saved = SREG;
    cli();
    UENUM = KEYBOARD_ENDPOINT;
    zk_wait_in();
    UEDATX = zk_key_modifiers;
    UEDATX = 0;
    for (uint8_t i = 0; i < 6; i++)
        UEDATX = zk_key_codes[i];
    zk_send_in();
    SREG = saved;
    return 0;
}

int8_t zk_keys_tap(uint8_t key, uint8_t modifier)
{
    zk_key_modifiers = modifier;
    zk_key_codes[0] = key;
    zk_keys_send();
    zk_key_modifiers = 0;
    zk_key_codes[0] = 0;
    return zk_keys_send();
}

void zk_keys_type(uint8_t c)
{
    uint8_t code = unicode_to_keycode(c);
    if (code)
        zk_keys_tap(code & KEYCODE_MASK, (code & SHIFT_MASK) ? MOD_SHIFT : 0);
}
