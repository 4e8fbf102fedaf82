/* usb_device.c - USB device controller of a USB serial port (CDC-ACM): reset, enumeration, endpoints
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include <avr/pgmspace.h>
#include "usb_registers.h"
#include "usb_config.h"
#include "usb_type.h"

/* Runs the USB controller and the control requests on endpoint 0. usb_init attaches the device,
   the USB_GEN handler prepares endpoint 0 at each bus reset, and the USB_COM handler decodes SETUP
   packets and replies by polling within the interrupt. SET_CONFIGURATION records the host's value
   in usb_configuration and opens endpoints 2 to 4; a bus reset sets the value back to 0. */
volatile uint8_t usb_configuration = 0;

static const uint8_t PROGMEM device_descriptor[] = {
    18, 1, 0x00, 0x02, 0, 0, 0, ENDPOINT0_SIZE,
    (uint8_t)USB_VENDOR_ID, (uint8_t)(USB_VENDOR_ID >> 8),
    (uint8_t)USB_PRODUCT_ID, (uint8_t)(USB_PRODUCT_ID >> 8),
    0x00, 0x01, 1, 2, 0, 1
};

void usb_init(void)
{
    HW_CONFIG();
    USB_FREEZE();
    PLL_CONFIG();
    while (!(PLLCSR & (1 << PLOCK)))
        ;
    USB_CONFIG();
    /* Clearing the detach bit shows the device to the host, so it waits until the clock and the
       controller are running. */
    UDCON = 0;              /* attach */
    usb_configuration = 0;
    UDIEN = (1 << EORSTE) | (1 << SOFE);
}

/* Endpoints of this USB type, set up when the host picks configuration 1. */
static void configure_endpoints(void)
{
    UENUM = 2;
    UECONX = 1;
    UECFG0X = EP_TYPE_INTERRUPT_IN;
    UECFG1X = EP_SIZE(16) | EP_DOUBLE_BUFFER;
    UENUM = 3;
    UECONX = 1;
    UECFG0X = EP_TYPE_BULK_OUT;
    UECFG1X = EP_SIZE(64) | EP_DOUBLE_BUFFER;
    UENUM = 4;
    UECONX = 1;
    UECFG0X = EP_TYPE_BULK_IN;
    UECFG1X = EP_SIZE(64) | EP_DOUBLE_BUFFER;
    UERST = 0x1E;
    UERST = 0;
}

static void send_descriptor(const uint8_t *descriptor, uint16_t length, uint16_t wanted)
{
    if (length > wanted)
        length = wanted;
    /* Each pass sends at most one endpoint 0 packet, waiting for a free bank first. The 18-byte
       device descriptor fits in one pass; a length of 0 sends nothing. */
    while (length > 0) {
        usb_wait_in_ready();
        uint8_t chunk = length < ENDPOINT0_SIZE ? length : ENDPOINT0_SIZE;
        for (uint8_t i = 0; i < chunk; i++)
            UEDATX = pgm_read_byte(descriptor++);
        length -= chunk;
        usb_send_in();
    }
}

ISR(USB_GEN_vect)
{
    uint8_t flags = UDINT;
    UDINT = 0;
    if (flags & (1 << EORSTI)) {
        UENUM = 0;
        UECONX = 1;
        UECFG0X = EP_TYPE_CONTROL;
        UECFG1X = EP_SIZE(ENDPOINT0_SIZE) | EP_SINGLE_BUFFER;
        /* Endpoint 0 interrupts only for SETUP packets; the other stages of a request are polled
           in USB_COM. */
        UEIENX = (1 << RXSTPE);
        usb_configuration = 0;
    }
}

ISR(USB_COM_vect)
{
    UENUM = 0;
    uint8_t status = UEINTX;
    if (!(status & (1 << RXSTPI)))
        return;
    uint8_t request_type = UEDATX;
    uint8_t request = UEDATX;
    /* Each read of UEDATX takes the next byte from the FIFO, low byte first, so the order of these
       reads matters. Bytes 0x00 and 0x01 give 0x0100, whose high byte 1 asks for the device
       descriptor. */
    uint16_t value = UEDATX;
    value |= UEDATX << 8;
    uint16_t index = UEDATX;
    index |= UEDATX << 8;
    uint16_t length = UEDATX;
    length |= UEDATX << 8;
    UEINTX = ~((1 << RXSTPI) | (1 << RXOUTI) | (1 << TXINI));
    (void)index;
    if (request == GET_DESCRIPTOR && (value >> 8) == 1) {
        send_descriptor(device_descriptor, sizeof(device_descriptor), length);
        return;
    }
    if (request == SET_ADDRESS) {
        usb_send_in();
        usb_wait_in_ready();
        UDADDR = value | (1 << ADDEN);
        return;
    }
    if (request == SET_CONFIGURATION && request_type == 0) {
        usb_configuration = value;
        usb_send_in();
        configure_endpoints();
        return;
    }
    if (request == GET_CONFIGURATION && request_type == 0x80) {
        usb_wait_in_ready();
        UEDATX = usb_configuration;
        usb_send_in();
        return;
    }
    /* The write replaces the whole register, so EPEN is repeated to keep endpoint 0 enabled while
       it stalls. */
    UECONX = (1 << STALLRQ) | (1 << EPEN);  /* not supported */
}
