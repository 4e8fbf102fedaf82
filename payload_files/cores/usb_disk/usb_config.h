/* usb_config.h - endpoints, identity and internal calls of a USB flash disk in the chip's spare flash, plus a keyboard
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_CONFIG_H
#define USB_CONFIG_H

#include <stdint.h>
#include "usb_registers.h"

#define USB_PRODUCT_ID 0x0A83
#define USB_PRODUCT_NAME "Zorvik Flash Disk"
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
#define DISK_SECTORS 96
#define DISK_FLASH_START 0x4000UL
void disk_read_sector(uint16_t sector, uint8_t *out);
int8_t disk_write_sector(uint16_t sector, const uint8_t *data);
extern volatile uint8_t zk_disk_ready;
extern volatile uint8_t zk_disk_locked;
#ifdef __cplusplus
}
#endif
#endif
