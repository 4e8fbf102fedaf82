/* blinkQueue.h - queued LED blink patterns that run without delay()
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#ifndef BLINKQUEUE_H
#define BLINKQUEUE_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include "utility/config.h"

#define BLINKQUEUE_SIZE          8  /* patterns waiting at most */

class BlinkQueue {
public:
    BlinkQueue(uint8_t pin);
    void begin();
    /* queue one flash; false when the queue is full */
    bool add(uint16_t on, uint16_t off);
    /* queue n short flashes and a pause */
    void count(uint8_t n);
    bool busy();
    /* call often from loop() */
    void update();

private:
    uint8_t pin;
    uint16_t on_ms[BLINKQUEUE_SIZE], off_ms[BLINKQUEUE_SIZE];
    uint8_t head, tail;
    unsigned long since;
    uint8_t lit;
};

#endif
