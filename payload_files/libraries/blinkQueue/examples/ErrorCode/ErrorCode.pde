/*
  ErrorCode

  Reports a sensor error with a long flash and a count.
*/

#include <blinkQueue.h>

BlinkQueue led(11);

void setup() {
  led.begin();
}

void loop() {
  int value = analogRead(0);
  if (!led.busy() && (value < 10 || value > 1013)) {
    led.add(1000, 300);
    led.count(value < 10 ? 1 : 2);
  }
  led.update();
}
