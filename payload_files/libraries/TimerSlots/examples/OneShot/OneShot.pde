/*
  OneShot

  Turns a lamp off ten seconds after the button on pin 7.
*/

#include <TimerSlots.h>

TimerSlots timers;

void lampOff() {
  digitalWrite(11, LOW);
}

void setup() {
  pinMode(7, INPUT_PULLUP);
  pinMode(11, OUTPUT);
}

void loop() {
  if (digitalRead(7) == LOW) {
    digitalWrite(11, HIGH);
    timers.after_ms(10000, lampOff);
    delay(300);
  }
  timers.run();
}
