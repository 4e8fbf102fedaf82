/*
  Sunrise

  Fades a lamp up over ten minutes.
*/

#include <FadeWorks.h>

FadeWorks lamp(14);

void setup() {
  lamp.begin();
  lamp.fadeTo(255, 600000UL);
}

void loop() {
  lamp.update();
}
