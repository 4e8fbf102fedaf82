/*
  Sweep

  Sweeps a servo on pin 14 slowly from side to side.
*/

#include <DialServo.h>

DialServo arm(14);
ElapsedMs sinceTurn;
bool right = true;

void setup() {
  arm.begin();
  arm.setSpeed(45);
  arm.write(180);
}

void loop() {
  if (sinceTurn > 5000) {
    right = !right;
    arm.write(right ? 180 : 0);
    sinceTurn = 0;
  }
  arm.update();
}
