/*
  Blink

  Turns the LED on the Zorvik board on for one second, then off for one
  second, over and over. The LED sits on pin 11 on every Zorvik board.

  This example is free to copy and change.
*/

const int ledPin = 11;

void setup() {
  pinMode(ledPin, OUTPUT);
}

void loop() {
  digitalWrite(ledPin, HIGH);
  delay(1000);
  digitalWrite(ledPin, LOW);
  delay(1000);
}
