/*
  BlinkFast

  The same as Blink, five times as fast. Change the numbers, press Upload,
  and watch the board run the new sketch a few seconds later.

  This example is free to copy and change.
*/

const int ledPin = 11;

void setup() {
  pinMode(ledPin, OUTPUT);
}

void loop() {
  digitalWrite(ledPin, HIGH);
  delay(200);
  digitalWrite(ledPin, LOW);
  delay(200);
}
