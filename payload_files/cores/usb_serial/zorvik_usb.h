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

class ZorvikUsbSerial : public Stream {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    int available()
    {
        return zk_serial_available();
    }
    int read()
    {
        return zk_serial_getc();
    }
    int peek()
    {
        return zk_serial_peekc();
    }
    void flush()
    {
        zk_serial_flush();
    }
    PRINT_RESULT write(uint8_t c)
    {
        zk_serial_putc(c);
        PRINT_RETURN(1);
    }
    uint32_t lineRate()
    {
        return zk_cdc_coding[0];
    }
    uint8_t terminalReady()
    {
        return (zk_cdc_lines & 1) ? 1 : 0;
    }
    using Print::write;
};

extern ZorvikUsbSerial Serial;
#endif
#endif
