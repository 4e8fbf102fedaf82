/*
  LevelMeter

  A level meter of A0 on 16 LEDs.
*/

#include <LedStrand.h>

LedStrand leds(2, 1, 0, 2);

void setup() {
  leds.begin();
}

void loop() {
  int lit = map(analogRead(0), 0, 1023, 0, 16);
  for (int i = 0; i < 16; i++)
    leds.set(i, i < lit);
  leds.show();
  delay(20);
}
