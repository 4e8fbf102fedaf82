/* usb_registers.h - what every USB type's code shares: registers and requests
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_REGISTERS_H
#define USB_REGISTERS_H

#include <stdint.h>
#include <avr/io.h>

#define ZK_EP_CONTROL         0x00
#define ZK_EP_BULK_IN         0x81
#define ZK_EP_BULK_OUT        0x80
#define ZK_EP_INTERRUPT_IN    0xC1
#define ZK_EP_INTERRUPT_OUT   0xC0
#define ZK_EP_ISO_IN  0x41
#define ZK_EP_ISO_OUT 0x40

#define ZK_EP_ONE_BANK 0x02
#define ZK_EP_TWO_BANKS 0x06
#define ZK_EP_SIZE(s) ((s) == 64 ? 0x30 : ((s) == 32 ? 0x20 : ((s) == 16 ? 0x10 : 0x00)))

#if defined(__AVR_AT90USB162__)
#define ZK_HW_SETUP()
#define ZK_PLL_SETUP() (PLLCSR = ((1 << PLLE) | (1 << PLLP0)))
#define ZK_USB_ON() (USBCON = (1 << USBE))
#define ZK_USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
#elif defined(__AVR_ATmega32U4__)
#define ZK_HW_SETUP() (UHWCON = 0x01)
#define ZK_PLL_SETUP() (PLLCSR = 0x12)
#define ZK_USB_ON() (USBCON = ((1 << USBE) | (1 << OTGPADE)))
#define ZK_USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
#else
#define ZK_HW_SETUP() (UHWCON = 0x81)
#define ZK_PLL_SETUP() (PLLCSR = 0x1A)
#define ZK_USB_ON() (USBCON = ((1 << USBE) | (1 << OTGPADE)))
#define ZK_USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
#endif

#define GET_STATUS 0
#define CLEAR_FEATURE 1
#define SET_FEATURE 3
#define SET_ADDRESS 5
#define GET_DESCRIPTOR 6
#define GET_CONFIGURATION 8
#define SET_CONFIGURATION 9
#define GET_INTERFACE 10
#define SET_INTERFACE 11

#define USB_VENDOR_ID  0x16D0
#define ZORVIK_MANUFACTURER "Zorvik Labs"

/* Waiting for the host to take or give a packet, by endpoint. */
#define zk_wait_in() while (!(UEINTX & (1 << TXINI)))
#define zk_send_in() (UEINTX = ~(1 << TXINI))
#define zk_wait_out() while (!(UEINTX & (1 << RXOUTI)))
#define zk_ack_out() (UEINTX = ~(1 << RXOUTI))
#endif
