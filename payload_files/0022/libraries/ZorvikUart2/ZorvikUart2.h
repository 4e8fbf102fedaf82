/* ZorvikUart2.h - a second buffered serial port on the board's UART pins
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKUART2_H
#define ZORVIKUART2_H

#include "WProgram.h"

#define ZORVIKUART2_RX_BUFFER 128

/* Serial1 with a larger receive buffer and a choice of frame format, for
 * GPS modules and other devices that send long lines at once. */
class ZorvikUart2 : public Stream {
public:
    void begin(unsigned long baud, uint8_t config = 0x06);
    void end();
    virtual int available();
    virtual int peek();
    virtual int read();
    virtual void flush();
    virtual void write(uint8_t c);
    unsigned int overruns() const;
};

extern ZorvikUart2 Uart2;

#endif
