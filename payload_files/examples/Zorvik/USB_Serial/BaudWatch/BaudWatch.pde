/*
  BaudWatch

  The USB serial port runs at USB speed, but the computer still tells the
  board which baud rate a program chose. This sketch prints it whenever it
  changes; handy for passing data on to Serial1 at the same rate.

  This example is free to copy and change.
*/

uint32_t lastBaud = 0;

void setup() {
  Serial.begin(9600);
}

void loop() {
  uint32_t baud = Serial.lineRate();
  if (baud != lastBaud) {
    lastBaud = baud;
    Serial.print("Baud rate now ");
    Serial.println(baud);
    Serial1.begin(baud);
  }
  while (Serial1.available() > 0)
    Serial.write((uint8_t)Serial1.read());
}
