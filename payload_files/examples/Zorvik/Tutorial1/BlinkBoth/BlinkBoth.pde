/*
  BlinkBoth

  Blinks the board's LED and a second LED (with a 470 ohm resistor) on
  pin 12, taking turns.

  This example is free to copy and change.
*/

const int ledPin = 11;
const int otherPin = 12;

void setup() {
  pinMode(ledPin, OUTPUT);
  pinMode(otherPin, OUTPUT);
}

void loop() {
  digitalWrite(ledPin, HIGH);
  digitalWrite(otherPin, LOW);
  delay(500);
  digitalWrite(ledPin, LOW);
  digitalWrite(otherPin, HIGH);
  delay(500);
}
