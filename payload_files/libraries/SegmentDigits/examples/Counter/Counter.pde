/*
  Counter

  Counts up on four digits.
*/

#include <SegmentDigits.h>

const uint8_t segments[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
const uint8_t digitPins[4] = { 20, 21, 22, 23 };
SegmentDigits display(segments, digitPins, 4);
ElapsedMs sinceCount;
long count = 0;

void setup() {
  display.begin();
}

void loop() {
  if (sinceCount > 100) {
    display.showNumber(count++);
    sinceCount = 0;
  }
  display.refresh();
  delayMicroseconds(500);
}
