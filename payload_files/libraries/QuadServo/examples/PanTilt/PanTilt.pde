/*
  PanTilt

  Two potentiometers aim a pan and tilt head.
*/

#include <QuadServo.h>

QuadServo servos;
int pan, tilt;

void setup() {
  pan = servos.attach(4);
  tilt = servos.attach(5);
}

void loop() {
  servos.write(pan, map(analogRead(0), 0, 1023, 0, 180));
  servos.write(tilt, map(analogRead(1), 0, 1023, 30, 150));
  delay(15);
}
