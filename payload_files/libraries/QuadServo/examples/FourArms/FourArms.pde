/*
  FourArms

  Moves four servos in a wave.
*/

#include <QuadServo.h>

QuadServo servos;

void setup() {
  for (int pin = 4; pin < 8; pin++)
    servos.attach(pin);
}

void loop() {
  for (int step = 0; step < 360; step += 5) {
    for (int s = 0; s < 4; s++)
      servos.write(s, 90 + 80 * sin(radians(step + s * 45)));
    delay(20);
  }
}
