/*
  Passthrough

  Connects the serial monitor to a device on the RX and TX pins.
*/

#include <ZorvikUart2.h>

void setup() {
  Serial.begin(9600);
  Uart2.begin(9600);
}

void loop() {
  if (Serial.available() > 0)
    Uart2.write((uint8_t)Serial.read());
  if (Uart2.available() > 0)
    Serial.write((uint8_t)Uart2.read());
}
