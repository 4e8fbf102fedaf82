/*
  ATS_Delay

  Checks delay() and millis() against each other.
*/

#include <ArduinoTestSuite.h>

void setup() {
  ATS_begin("Zorvik Labs", "delay");
  ATS_PrintTestStatus("delay(10)", ATS_TestTimer(10, 1));
  ATS_PrintTestStatus("delay(100)", ATS_TestTimer(100, 2));
  ATS_PrintTestStatus("delay(1000)", ATS_TestTimer(1000, 5));
  ATS_end();
}

void loop() {
}
