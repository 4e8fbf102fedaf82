/*
  Knob

  A potentiometer on A0 sets the servo's angle.
*/

#include <DialServo.h>

DialServo arm(14);

void setup() {
  arm.begin();
}

void loop() {
  arm.write(map(analogRead(0), 0, 1023, 0, 180));
  arm.update();
}
