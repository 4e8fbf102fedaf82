/* HardwareSerial.h - Serial1: the board's UART on the RX and TX pins
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef HARDWARESERIAL_H
#define HARDWARESERIAL_H

#include <inttypes.h>
#include "Stream.h"

#define SERIAL1_BUFFER_SIZE 64

class HardwareSerial : public Stream {
public:
    void begin(uint32_t baud);
    void end();
    virtual int available();
    virtual int peek();
    virtual int read();
    virtual void flush();
    virtual PRINT_RESULT write(uint8_t c);
    using Print::write;
};

extern HardwareSerial Serial1;
#endif
