/*
  BlinkCodes

  Blinks 1, 2 and 3 times, over and over.
*/

#include <blinkQueue.h>

BlinkQueue led(11);

void setup() {
  led.begin();
}

void loop() {
  if (!led.busy()) {
    led.count(1);
    led.count(2);
    led.count(3);
  }
  led.update();
}
