/*
  Chirp

  A short chirp on every press of the button on pin 7.
*/

#include <ToneSweep.h>

ToneSweep speaker(9);

void setup() {
  pinMode(7, INPUT_PULLUP);
}

void loop() {
  if (digitalRead(7) == LOW && !speaker.isPlaying())
    speaker.sweep(2000, 4000, 80);
  speaker.update();
}
