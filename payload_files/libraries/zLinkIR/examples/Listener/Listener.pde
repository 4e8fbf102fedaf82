/*
  Listener

  Prints what arrives over the infrared link.
*/

#include <zLinkIR.h>

ZLinkIR ir(9, 14);

void setup() {
  Serial.begin(9600);
  ir.begin();
}

void loop() {
  int c = ir.read();
  if (c >= 0)
    Serial.write((uint8_t)c);
}
