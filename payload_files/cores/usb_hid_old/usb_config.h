/* usb_config.h - endpoints, identity and internal calls of a USB keyboard and mouse (the older, smaller code)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_CONFIG_H
#define USB_CONFIG_H

#include <stdint.h>
#include "usb_registers.h"

#define USB_PRODUCT_ID 0x0A86
#define USB_PRODUCT_NAME "Zorvik Keyboard/Mouse"
#define USB_INTERFACES 2
#define ZK_EP0_SIZE 32

#define KEYBOARD_ENDPOINT    3
#define KEYBOARD_TYPE        ZK_EP_INTERRUPT_IN
#define KEYBOARD_SIZE        8
#define MOUSE_ENDPOINT       4
#define MOUSE_TYPE           ZK_EP_INTERRUPT_IN
#define MOUSE_SIZE           8

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t zk_usb_configured;
void zk_usb_start(void);
void zk_mouse_move(int8_t x, int8_t y, int8_t wheel);
void zk_mouse_buttons(uint8_t buttons);
int8_t zk_keys_send(void);
int8_t zk_keys_tap(uint8_t key, uint8_t modifier);
void zk_keys_type(uint8_t c);
extern uint8_t zk_key_modifiers;
extern uint8_t zk_key_codes[6];
#ifdef __cplusplus
}
#endif
#endif
