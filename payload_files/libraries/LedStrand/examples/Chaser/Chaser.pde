/*
  Chaser

  A single light runs along 16 LEDs.
*/

#include <LedStrand.h>

LedStrand leds(2, 1, 0, 2);

void setup() {
  leds.begin();
}

void loop() {
  for (int i = 0; i < 16; i++) {
    leds.clear();
    leds.set(i, true);
    leds.show();
    delay(60);
  }
}
