/*
  Voltmeter

  Shows the voltage on A0 in millivolts.
*/

#include <SegmentDigits.h>

const uint8_t segments[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
const uint8_t digitPins[4] = { 20, 21, 22, 23 };
SegmentDigits display(segments, digitPins, 4);

void setup() {
  display.begin();
}

void loop() {
  display.showNumber(analogRead(0) * 5000L / 1023);
  for (int i = 0; i < 40; i++) {
    display.refresh();
    delayMicroseconds(500);
  }
}
