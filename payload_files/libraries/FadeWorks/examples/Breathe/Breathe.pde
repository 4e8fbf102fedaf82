/*
  Breathe

  The LED on pin 14 breathes in and out.
*/

#include <FadeWorks.h>

FadeWorks led(14);
bool up = true;

void setup() {
  led.begin();
}

void loop() {
  if (!led.fading()) {
    led.fadeTo(up ? 255 : 0, 1500);
    up = !up;
  }
  led.update();
}
