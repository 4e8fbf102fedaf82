/* blinkQueue.cpp - queued LED blink patterns that run without delay()
 *
 * Copyright (c) Zorvik Labs. See LICENSE.txt.
 */

#include "blinkQueue.h"

// Flash patterns wait in a ring buffer that add() fills at tail and update() empties at head,
// switching the LED by comparing millis() with the time of the last change, so nothing blocks.
BlinkQueue::BlinkQueue(uint8_t pin)
{
    this->pin = pin;
    head = tail = 0;
    lit = 0;
    since = 0;
}

void BlinkQueue::begin()
{
    pinMode(pin, OUTPUT);
    digitalWrite(pin, LOW);
}

bool BlinkQueue::add(uint16_t on, uint16_t off)
{
    uint8_t next = (tail + 1) % BLINKQUEUE_SIZE;
    // One slot stays free so that head == tail can only mean empty: with head 0 and tail 7, next
    // is 0 and the pattern is refused.
    if (next == head)
        return false;
    on_ms[tail] = on;
    off_ms[tail] = off;
    tail = next;
    return true;
}

void BlinkQueue::count(uint8_t n)
{
    for (uint8_t i = 0; i < n; i++)
        add(150, i + 1 == n ? 800 : 200);
}

bool BlinkQueue::busy()
{
    // update() takes a pattern out of the queue as it lights the LED, so lit keeps this true
    // during the last flash.
    return head != tail || lit;
}

void BlinkQueue::update()
{
    unsigned long now = millis();
    if (lit) {
        if (now - since >= on_ms[head]) {
            digitalWrite(pin, LOW);
            lit = 0;
            since = now;
        }
    } else if (head != tail) {
        if (now - since >= off_ms[(head + BLINKQUEUE_SIZE - 1) % BLINKQUEUE_SIZE] || since == 0) {
            digitalWrite(pin, HIGH);
            lit = 1;
            since = now;
            head = (head + 1) % BLINKQUEUE_SIZE;
        }
    }
}
