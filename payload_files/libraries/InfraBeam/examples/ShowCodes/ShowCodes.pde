/*
  ShowCodes

  Prints the code of every remote button pressed.
*/

#include <InfraBeam.h>

InfraBeam ir(9, 14);

void setup() {
  Serial.begin(9600);
  ir.begin();
}

void loop() {
  unsigned long code = ir.receive();
  if (code && code != INFRABEAM_REPEAT)
    Serial.println(code, HEX);
}
