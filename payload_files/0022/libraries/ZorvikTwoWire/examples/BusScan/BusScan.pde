/*
  BusScan

  Lists the addresses of the I2C devices that answer.
*/

#include <ZorvikTwoWire.h>

void setup() {
  Serial.begin(9600);
  TwoWire2.begin();
}

void loop() {
  Serial.println("Scanning...");
  for (uint8_t address = 8; address < 120; address++) {
    if (TwoWire2.present(address)) {
      Serial.print("Device at 0x");
      Serial.println(address, HEX);
    }
  }
  delay(5000);
}
