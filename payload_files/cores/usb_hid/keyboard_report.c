/* keyboard_report.c - the keyboard's HID report: modifiers and six keys
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "usb_registers.h"
#include "usb_config.h"
#include "keyboard_layouts.h"

uint8_t keyboard_modifier_keys;
uint8_t keyboard_keys[6];
volatile uint8_t keyboard_leds;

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
    if (usb_keyboard_send())
        return -1;
    keyboard_modifier_keys = 0;
    keyboard_keys[0] = 0;
    return usb_keyboard_send();
}

void usb_keyboard_write(uint8_t c)
{
    uint8_t code = unicode_to_keycode(c);
    if (code == 0)
        return;
    uint8_t modifier = 0;
    if (code & SHIFT_MASK)
        modifier |= MOD_SHIFT;
    if (code & ALTGR_MASK)
        modifier |= MOD_RIGHT_ALT;
    usb_keyboard_press(code & KEYCODE_MASK, modifier);
}
