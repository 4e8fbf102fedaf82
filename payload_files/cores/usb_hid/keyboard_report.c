/* keyboard_report.c - the keyboard's HID report: modifiers and six keys
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "usb_registers.h"
#include "usb_config.h"
#include "keyboard_layouts.h"

uint8_t zk_key_modifiers;
uint8_t zk_key_codes[6];
volatile uint8_t zk_key_leds;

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
    if (zk_keys_send())
        return -1;
    zk_key_modifiers = 0;
    zk_key_codes[0] = 0;
    return zk_keys_send();
}

void zk_keys_type(uint8_t c)
{
    uint8_t code = unicode_to_keycode(c);
    if (code == 0)
        return;
    uint8_t modifier = 0;
    if (code & SHIFT_MASK)
        modifier |= MOD_SHIFT;
    if (code & ALTGR_MASK)
        modifier |= MOD_RIGHT_ALT;
    zk_keys_tap(code & KEYCODE_MASK, modifier);
}
