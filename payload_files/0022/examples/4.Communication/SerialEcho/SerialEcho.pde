/*
  SerialEcho

  Reads digits typed in the serial monitor and prints each number doubled
  when a line ends.

  This example is free to copy and change.
*/

long number = 0;

void setup() {
  Serial.begin(9600);
}

void loop() {
  if (Serial.available() > 0) {
    int c = Serial.read();
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
    } else if (c == '\n') {
      Serial.println(number * 2, DEC);
      number = 0;
    }
  }
}
