/*
  SlowWake

  Brightens the lamp over five minutes.
*/

#include <WaveDimmer.h>

WaveDimmer lamp(0, 14);

void setup() {
  lamp.begin();
}

void loop() {
  unsigned long t = millis() / 3000;
  lamp.set(t > 100 ? 100 : t);
}
