/*
  HelloSerial

  Prints a line with a counter every second. Open Tools > Serial Monitor to
  read it. A Zorvik board's USB serial port ignores the baud rate.

  This example is free to copy and change.
*/

unsigned long count = 0;

void setup() {
  Serial.begin(9600);
}

void loop() {
  Serial.print("Hello from ");
  Serial.print(zorvikBoardName());
  Serial.print(", line ");
  Serial.println(count++);
  delay(1000);
}
