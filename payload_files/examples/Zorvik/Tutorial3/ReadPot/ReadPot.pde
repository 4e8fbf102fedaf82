/*
  ReadPot

  Reads a potentiometer on analog input A0 (pin 21) and prints its value,
  0 to 1023, ten times a second.

  This example is free to copy and change.
*/

void setup() {
  Serial.begin(9600);
}

void loop() {
  int value = analogRead(0);
  Serial.println(value);
  delay(100);
}
