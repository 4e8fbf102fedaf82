/*
  SerialEcho

  Reads numbers typed in the serial monitor and prints each one doubled.
  Uses Serial.parseInt(), new in Arduino 1.0.

  This example is free to copy and change.
*/

void setup() {
  Serial.begin(9600);
  Serial.setTimeout(2000);
}

void loop() {
  if (Serial.available() > 0) {
    long number = Serial.parseInt();
    size_t sent = Serial.print(number * 2);
    Serial.print(" (");
    Serial.print(sent);
    Serial.println(" characters)");
  }
}
