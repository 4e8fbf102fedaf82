/* usb_api.h - the sketch's view of a USB serial port (CDC-ACM)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_API_H
#define USB_API_H

#include <inttypes.h>
#include "usb_private.h"
#include "keylayouts.h"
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
    uint32_t baud()
    {
        return usb_cdc_line_coding[0];
    }
    uint8_t dtr()
    {
        return (usb_cdc_line_rtsdtr & 1) ? 1 : 0;
    }
    using Print::write;
};

extern Serial_class Serial;
#endif
#endif
