/*
  EchoBack

  Sends back every character that arrives from the serial monitor, in
  upper case. Pick "Serial" under Tools > USB Type.

  This example is free to copy and change.
*/

void setup() {
  Serial.begin(9600);
}

void loop() {
  if (Serial.available() > 0) {
    int c = Serial.read();
    Serial.write((uint8_t)toUpperCase(c));
  }
}
