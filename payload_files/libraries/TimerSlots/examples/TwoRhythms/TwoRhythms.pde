/*
  TwoRhythms

  Blinks the LED every 300 ms and prints every 2 s.
*/

#include <TimerSlots.h>

TimerSlots timers;
int ledState = LOW;

void blink() {
  ledState = !ledState;
  digitalWrite(11, ledState);
}

void report() {
  Serial.println(millis());
}

void setup() {
  Serial.begin(9600);
  pinMode(11, OUTPUT);
  timers.every_ms(300, blink);
  timers.every_ms(2000, report);
}

void loop() {
  timers.run();
}
