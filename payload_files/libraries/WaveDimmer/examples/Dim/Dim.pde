/*
  Dim

  A potentiometer on A0 sets the lamp brightness.
*/

#include <WaveDimmer.h>

WaveDimmer lamp(0, 14);

void setup() {
  lamp.begin();
}

void loop() {
  lamp.set(map(analogRead(0), 0, 1023, 0, 100));
  delay(20);
}
