/* zorvik_usb.h - the sketch's view of a USB serial port (CDC-ACM)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ZORVIK_USB_H
#define ZORVIK_USB_H

#include <inttypes.h>
#include "usb_config.h"
#include "keyboard_layouts.h"
#ifdef __cplusplus
#include "Stream.h"

class Serial_class : public Stream {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    int available()
    {
        return usb_serial_available();
    }
    int read()
    {
        return usb_serial_getchar();
    }
    int peek()
    {
        return usb_serial_peekchar();
    }
    void flush()
    {
        usb_serial_flush_output();
    }
    PRINT_RESULT write(uint8_t c)
    {
        usb_serial_putchar(c);
        PRINT_RETURN(1);
    }
    uint32_t lineRate()
    {
        return usb_cdc_line_coding[0];
    }
    uint8_t terminalReady()
    {
        return (usb_cdc_line_rtsdtr & 1) ? 1 : 0;
    }
    using Print::write;
};

extern Serial_class Serial;
#endif
#endif
