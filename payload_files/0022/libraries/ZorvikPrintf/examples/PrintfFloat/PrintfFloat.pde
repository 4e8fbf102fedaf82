/*
  PrintfFloat

  Formats a reading with dtostrf(), which works without printf_flt.
*/

#include <ZorvikPrintf.h>

void setup() {
  Serial.begin(9600);
}

void loop() {
  char volts[8];
  dtostrf(analogRead(0) * 5.0 / 1023, 4, 2, volts);
  zprintf(Serial, "A0: %s V\n", volts);
  delay(1000);
}
