/* usb_registers.h - what every USB type's code shares: registers and requests
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_REGISTERS_H
#define USB_REGISTERS_H

#include <stdint.h>
#include <avr/io.h>

#define EP_TYPE_CONTROL         0x00
#define EP_TYPE_BULK_IN         0x81
#define EP_TYPE_BULK_OUT        0x80
#define EP_TYPE_INTERRUPT_IN    0xC1
#define EP_TYPE_INTERRUPT_OUT   0xC0
#define EP_TYPE_ISOCHRONOUS_IN  0x41
#define EP_TYPE_ISOCHRONOUS_OUT 0x40

#define EP_SINGLE_BUFFER 0x02
#define EP_DOUBLE_BUFFER 0x06
#define EP_SIZE(s) ((s) == 64 ? 0x30 : ((s) == 32 ? 0x20 : ((s) == 16 ? 0x10 : 0x00)))

#if defined(__AVR_AT90USB162__)
#define HW_CONFIG()
#define PLL_CONFIG() (PLLCSR = ((1 << PLLE) | (1 << PLLP0)))
#define USB_CONFIG() (USBCON = (1 << USBE))
#define USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
#elif defined(__AVR_ATmega32U4__)
#define HW_CONFIG() (UHWCON = 0x01)
#define PLL_CONFIG() (PLLCSR = 0x12)
#define USB_CONFIG() (USBCON = ((1 << USBE) | (1 << OTGPADE)))
#define USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
#else
#define HW_CONFIG() (UHWCON = 0x81)
#define PLL_CONFIG() (PLLCSR = 0x1A)
#define USB_CONFIG() (USBCON = ((1 << USBE) | (1 << OTGPADE)))
#define USB_FREEZE() (USBCON = ((1 << USBE) | (1 << FRZCLK)))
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
#define usb_wait_in_ready() while (!(UEINTX & (1 << TXINI)))
#define usb_send_in() (UEINTX = ~(1 << TXINI))
#define usb_wait_receive_out() while (!(UEINTX & (1 << RXOUTI)))
#define usb_ack_out() (UEINTX = ~(1 << RXOUTI))
#endif
