/*
  DutyCycle

  Measures the board's own PWM: wire pin 14 to pin 9.
*/

#include <PulseMeter.h>

PulseMeter meter(9);

void setup() {
  Serial.begin(9600);
  meter.begin();
  analogWrite(14, 64);
}

void loop() {
  meter.measure();
  Serial.print(meter.dutyCycle());
  Serial.println(" %");
  delay(1000);
}
