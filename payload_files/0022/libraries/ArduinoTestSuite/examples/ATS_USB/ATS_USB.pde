/*
  ATS_USB

  Checks that the USB serial port answers at once.
*/

#include <ArduinoTestSuite.h>

void setup() {
  ATS_begin("Zorvik Labs", "usb serial");
  unsigned long start = micros();
  for (int i = 0; i < 64; i++)
    Serial.print('.');
  Serial.println();
  ATS_PrintTestStatus("64 characters under 10 ms", micros() - start < 10000);
  ATS_PrintTestStatus("free memory above 100", ATS_GetFreeMemory() > 100);
  ATS_end();
}

void loop() {
}
