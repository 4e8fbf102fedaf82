/*
  GpsEcho

  Copies what a 9600 baud GPS module sends to the serial monitor.
*/

#include <softUartLite.h>

SoftUartLite gps(9, 10);

void setup() {
  Serial.begin(9600);
  gps.begin(9600);
}

void loop() {
  int c = gps.read(100);
  if (c >= 0)
    Serial.write((uint8_t)c);
}
