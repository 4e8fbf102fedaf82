/* usb_config.h - endpoints, identity and internal calls of a USB MIDI device
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_CONFIG_H
#define USB_CONFIG_H

#include <stdint.h>
#include "usb_registers.h"

#define USB_PRODUCT_ID 0x0A85
#define USB_PRODUCT_NAME "Zorvik MIDI"
#define USB_INTERFACES 2
#define ZK_EP0_SIZE 32

#define MIDI_TX_ENDPOINT     3
#define MIDI_TX_TYPE         ZK_EP_BULK_IN
#define MIDI_TX_SIZE         64
#define MIDI_RX_ENDPOINT     4
#define MIDI_RX_TYPE         ZK_EP_BULK_OUT
#define MIDI_RX_SIZE         64

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t zk_usb_configured;
void zk_usb_start(void);
void zk_midi_event(uint8_t cin, uint8_t status, uint8_t data1, uint8_t data2);
void zk_midi_flush(void);
uint8_t zk_midi_poll(void);
#ifdef __cplusplus
}
#endif
#endif
