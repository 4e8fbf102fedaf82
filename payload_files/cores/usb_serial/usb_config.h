/* usb_config.h - endpoints, identity and internal calls of a USB serial port (CDC-ACM)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_CONFIG_H
#define USB_CONFIG_H

#include <stdint.h>
#include "usb_registers.h"

#define USB_PRODUCT_ID 0x0A80
#define USB_PRODUCT_NAME "Zorvik USB Serial"
#define USB_INTERFACES 2
#define ZK_EP0_SIZE 32

#define CDC_ACM_ENDPOINT     2
#define CDC_ACM_TYPE         ZK_EP_INTERRUPT_IN
#define CDC_ACM_SIZE         16
#define CDC_RX_ENDPOINT      3
#define CDC_RX_TYPE          ZK_EP_BULK_OUT
#define CDC_RX_SIZE          64
#define CDC_TX_ENDPOINT      4
#define CDC_TX_TYPE          ZK_EP_BULK_IN
#define CDC_TX_SIZE          64

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t zk_usb_configured;
void zk_usb_start(void);
int16_t zk_serial_getc(void);
int16_t zk_serial_peekc(void);
uint8_t zk_serial_available(void);
int8_t zk_serial_putc(uint8_t c);
void zk_serial_flush(void);
void zk_cdc_line_coding(const uint8_t *data);
void zk_cdc_control_lines(uint8_t value);
extern volatile uint32_t zk_cdc_coding[2];
extern volatile uint8_t zk_cdc_lines;
extern volatile uint8_t zk_reboot_requested;
#ifdef __cplusplus
}
#endif
#endif
