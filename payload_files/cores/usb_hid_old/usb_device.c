/* usb_device.c - USB device controller of a USB keyboard and mouse (the older, smaller code): reset, enumeration, endpoints
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include <avr/pgmspace.h>
#include "usb_registers.h"
#include "usb_config.h"
#include "usb_type.h"
#include "wiring.h"

/* Attaches the device to the bus and answers the host's control requests on endpoint 0. After
   zk_usb_start, a bus reset makes the USB_GEN handler set up endpoint 0 and enable its SETUP
   interrupt, and the USB_COM handler then parses each request. zk_usb_configured carries the
   outcome to the code that sends reports: it is 0 until SET_CONFIGURATION stores the host's value,
   and a bus reset clears it again. */
volatile uint8_t zk_usb_configured = 0;

static const uint8_t PROGMEM device_descriptor[] = {
    18, 1, 0x00, 0x02, 0, 0, 0, ZK_EP0_SIZE,
    (uint8_t)USB_VENDOR_ID, (uint8_t)(USB_VENDOR_ID >> 8),
    (uint8_t)USB_PRODUCT_ID, (uint8_t)(USB_PRODUCT_ID >> 8),
    0x00, 0x01, 1, 2, 0, 1
};

void zk_usb_start(void)
{
    ZK_HW_SETUP();
    ZK_USB_FREEZE();
    ZK_PLL_SETUP();
    /* The controller is clocked from the PLL, so it must not be switched on before the PLL has
       locked. */
    while (!(PLLCSR & (1 << PLOCK)))
        ;
    ZK_USB_ON();
    UDCON = 0;              /* attach */
    zk_usb_configured = 0;
    UDIEN = (1 << EORSTE) | (1 << SOFE);
}

/* Endpoints of this USB type, set up when the host picks configuration 1. */
static void configure_endpoints(void)
{
    /* UENUM selects the endpoint that the next register writes apply to, so it comes first in each
       group. */
    UENUM = 3;
    UECONX = 1;
    UECFG0X = ZK_EP_INTERRUPT_IN;
    UECFG1X = ZK_EP_SIZE(8) | ZK_EP_TWO_BANKS;
    UENUM = 4;
    UECONX = 1;
    UECFG0X = ZK_EP_INTERRUPT_IN;
    UECFG1X = ZK_EP_SIZE(8) | ZK_EP_TWO_BANKS;
    /* Bits 1 to 4 hold the FIFOs of endpoints 1 to 4 in reset; the second write releases them. */
    UERST = 0x1E;
    UERST = 0;
}

static void send_descriptor(const uint8_t *descriptor, uint16_t length, uint16_t wanted)
{
    /* The host may ask for less than there is: with length 18 and wanted 8, only 8 bytes go out. */
    if (length > wanted)
        length = wanted;
    while (length > 0) {
        zk_wait_in();
        uint8_t chunk = length < ZK_EP0_SIZE ? length : ZK_EP0_SIZE;
        for (uint8_t i = 0; i < chunk; i++)
            UEDATX = pgm_read_byte(descriptor++);
        length -= chunk;
        zk_send_in();
    }
}

ISR(USB_GEN_vect)
{
    uint8_t flags = UDINT;
    /* The flags stay set until zero is written, so they are copied first and then cleared to end
       the interrupt. */
    UDINT = 0;
    if (flags & (1 << EORSTI)) {
        UENUM = 0;
        UECONX = 1;
        UECFG0X = ZK_EP_CONTROL;
        UECFG1X = ZK_EP_SIZE(ZK_EP0_SIZE) | ZK_EP_ONE_BANK;
        UEIENX = (1 << RXSTPE);
        zk_usb_configured = 0;
    }
#ifdef ZK_USB_SERIAL_CORE
    /* the reboot request is acted on at the next frame, after its status stage */
    if ((flags & (1 << SOFI)) && zk_reboot_requested)
        zorvikReboot();
#endif
}

ISR(USB_COM_vect)
{
    /* This handler changes UENUM, which is why zk_keys_send and the mouse code keep interrupts off
       while they fill an endpoint. */
    UENUM = 0;
    uint8_t status = UEINTX;
    if (!(status & (1 << RXSTPI)))
        return;
    uint8_t request_type = UEDATX;
    uint8_t request = UEDATX;
    uint16_t value = UEDATX;
    value |= UEDATX << 8;
    uint16_t index = UEDATX;
    index |= UEDATX << 8;
    uint16_t length = UEDATX;
    length |= UEDATX << 8;
    /* Writing 0 clears a flag and writing 1 leaves it alone. The SETUP packet is released only
       after all eight bytes are read. */
    UEINTX = ~((1 << RXSTPI) | (1 << RXOUTI) | (1 << TXINI));
    (void)index;
    if (request == GET_DESCRIPTOR && (value >> 8) == 1) {
        send_descriptor(device_descriptor, sizeof(device_descriptor), length);
        return;
    }
    if (request == SET_ADDRESS) {
        zk_send_in();
        /* The status packet must still leave under the old address, so the new one is enabled only
           once it has gone. */
        zk_wait_in();
        UDADDR = value | (1 << ADDEN);
        return;
    }
    if (request == SET_CONFIGURATION && request_type == 0) {
        zk_usb_configured = value;
        /* This acknowledges on endpoint 0, so it must run before configure_endpoints selects other
           endpoints. */
        zk_send_in();
        configure_endpoints();
        return;
    }
    if (request == GET_CONFIGURATION && request_type == 0x80) {
        zk_wait_in();
        UEDATX = zk_usb_configured;
        zk_send_in();
        return;
    }
#ifdef ZK_USB_SERIAL_CORE
    if (request == 0x20 && request_type == 0x21) {  /* SET_LINE_CODING */
        uint8_t coding[7];
        zk_wait_out();
        for (uint8_t i = 0; i < 7; i++)
            coding[i] = UEDATX;
        zk_ack_out();
        zk_cdc_line_coding(coding);
        zk_send_in();
        return;
    }
    if (request == 0x22 && request_type == 0x21) {  /* SET_CONTROL_LINE_STATE */
        zk_cdc_control_lines(value);
        zk_send_in();
        return;
    }
#endif
    UECONX = (1 << STALLRQ) | (1 << EPEN);  /* not supported */
}
