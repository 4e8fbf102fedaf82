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
#define ENDPOINT0_SIZE 32

#define CDC_ACM_ENDPOINT     2
#define CDC_ACM_TYPE         EP_TYPE_INTERRUPT_IN
#define CDC_ACM_SIZE         16
#define CDC_RX_ENDPOINT      3
#define CDC_RX_TYPE          EP_TYPE_BULK_OUT
#define CDC_RX_SIZE          64
#define CDC_TX_ENDPOINT      4
#define CDC_TX_TYPE          EP_TYPE_BULK_IN
#define CDC_TX_SIZE          64

#ifdef __cplusplus
extern "C" {
#endif
extern volatile uint8_t usb_configuration;
void usb_init(void);
int16_t usb_serial_getchar(void);
int16_t usb_serial_peekchar(void);
uint8_t usb_serial_available(void);
int8_t usb_serial_putchar(uint8_t c);
void usb_serial_flush_output(void);
void usb_cdc_set_line_coding(const uint8_t *data);
void usb_cdc_set_control_line(uint8_t value);
extern volatile uint32_t usb_cdc_line_coding[2];
extern volatile uint8_t usb_cdc_line_rtsdtr;
extern volatile uint8_t usb_reboot_pending;
#ifdef __cplusplus
}
#endif
#endif
