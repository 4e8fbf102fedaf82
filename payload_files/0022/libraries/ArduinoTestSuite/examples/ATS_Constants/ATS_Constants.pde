/*
  ATS_Constants

  Checks the language constants.
*/

#include <ArduinoTestSuite.h>

void setup() {
  ATS_begin("Zorvik Labs", "constants");
  ATS_PrintTestStatus("HIGH is 1", HIGH == 1);
  ATS_PrintTestStatus("LOW is 0", LOW == 0);
  ATS_PrintTestStatus("B101 is 5", B101 == 5);
  ATS_PrintTestStatus("LED_BUILTIN is 11", LED_BUILTIN == 11);
  ATS_end();
}

void loop() {
}
