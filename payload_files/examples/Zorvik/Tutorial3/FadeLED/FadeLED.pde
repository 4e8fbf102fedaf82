/*
  FadeLED

  The potentiometer on A0 sets the brightness of an LED on PWM pin 14.

  This example is free to copy and change.
*/

const int ledPin = 14;

void setup() {
  pinMode(ledPin, OUTPUT);
}

void loop() {
  int value = analogRead(0);
  analogWrite(ledPin, value / 4);
  delay(10);
}
