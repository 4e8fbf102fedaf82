/*
  ParseCsv

  Reads lines of three comma separated numbers: red, green, blue.
*/

#include <ZorvikStreamParse.h>

ZorvikStreamParse parser(Serial);

void setup() {
  Serial.begin(9600);
}

void loop() {
  long red = parser.parseInt();
  long green = parser.parseInt();
  long blue = parser.parseFloat();
  if (parser.timedOut())
    return;
  analogWrite(14, red);
  analogWrite(15, green);
  analogWrite(4, blue);
}
