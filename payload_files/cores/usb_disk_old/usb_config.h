/* usb_config.h - endpoints, identity and internal calls of a USB disk on an SD card (the older code), plus a keyboard
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_CONFIG_H
#define USB_CONFIG_H

#include <stdint.h>
#include "usb_registers.h"

#define USB_PRODUCT_ID 0x0A87
#define USB_PRODUCT_NAME "Zorvik Disk"
#define USB_INTERFACES 2
#define ZK_EP0_SIZE 32

#define KEYBOARD_ENDPOINT    1
#define KEYBOARD_TYPE        ZK_EP_INTERRUPT_IN
#define KEYBOARD_SIZE        8
#define DISK_RX_ENDPOINT     3
#define DISK_RX_TYPE         ZK_EP_BULK_OUT
#define DISK_RX_SIZE         64
#define DISK_TX_ENDPOINT     4
#define DISK_TX_TYPE         ZK_EP_BULK_IN
#define DISK_TX_SIZE         64

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t zk_usb_configured;
void zk_usb_start(void);
void sd_card_init(void);
int8_t sd_read_block(uint32_t block, uint8_t *out);
int8_t sd_write_block(uint32_t block, const uint8_t *data);
extern volatile uint8_t zk_disk_ready;
extern volatile uint8_t zk_disk_locked;
#ifdef __cplusplus
}
#endif
#endif
