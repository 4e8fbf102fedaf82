/*
  Counter

  Shows a binary counter on eight LEDs.
*/

#include <LedStrand.h>

LedStrand leds(2, 1, 0, 1);
uint8_t count = 0;

void setup() {
  leds.begin();
}

void loop() {
  leds.setByte(0, count++);
  leds.show();
  delay(250);
}
