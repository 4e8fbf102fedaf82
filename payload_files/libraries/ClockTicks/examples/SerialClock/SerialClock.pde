/*
  SerialClock

  Prints the time every second; type HH:MM:SS to set it.
*/

#include <ClockTicks.h>

ClockTicks clock;

void setup() {
  Serial.begin(9600);
  clock.set(12, 0, 0);
}

void loop() {
  if (Serial.available() >= 8) {
    int h = Serial.parseInt();
    int m = Serial.parseInt();
    int s = Serial.parseInt();
    clock.set(h, m, s);
  }
  Serial.print(clock.hour());
  Serial.print(':');
  Serial.print(clock.minute());
  Serial.print(':');
  Serial.println(clock.second());
  delay(1000);
}
