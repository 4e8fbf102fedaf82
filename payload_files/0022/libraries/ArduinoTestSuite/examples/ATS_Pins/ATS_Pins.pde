/*
  ATS_Pins

  Drives every digital pin and reads it back. Unplug everything first.
*/

#include <ArduinoTestSuite.h>

void setup() {
  char name[16];
  ATS_begin("Zorvik Labs", "pins");
  for (uint8_t pin = 0; pin < NUM_DIGITAL_PINS; pin++) {
    snprintf(name, sizeof(name), "pin %u", pin);
    ATS_PrintTestStatus(name, ATS_TestDigitalPin(pin));
  }
  ATS_end();
}

void loop() {
}
