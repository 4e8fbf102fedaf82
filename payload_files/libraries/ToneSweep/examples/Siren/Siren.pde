/*
  Siren

  A two-tone siren.
*/

#include <ToneSweep.h>

ToneSweep speaker(9);
bool up = true;

void setup() {
}

void loop() {
  if (!speaker.isPlaying()) {
    if (up)
      speaker.sweep(600, 1200, 700);
    else
      speaker.sweep(1200, 600, 700);
    up = !up;
  }
  speaker.update();
}
