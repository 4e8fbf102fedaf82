/*
  ParseNumbers

  Adds up the numbers typed in the serial monitor.
*/

#include <ZorvikStreamParse.h>

ZorvikStreamParse parser(Serial);
long total = 0;

void setup() {
  Serial.begin(9600);
}

void loop() {
  long n = parser.parseInt();
  if (!parser.timedOut()) {
    total += n;
    Serial.print("Total: ");
    Serial.println(total);
  }
}
