/*
  Alarm

  Lights the LED for a minute at 07:30.
*/

#include <ClockTicks.h>

ClockTicks clock;

void setup() {
  pinMode(11, OUTPUT);
  clock.set(7, 29, 0);
}

void loop() {
  bool alarm = clock.hour() == 7 && clock.minute() == 30;
  digitalWrite(11, alarm ? HIGH : LOW);
}
