/*
  TvOff

  A button on pin 7 sends a power code.
*/

#include <InfraBeam.h>

InfraBeam ir(9, 14);

void setup() {
  pinMode(7, INPUT_PULLUP);
  ir.begin();
}

void loop() {
  if (digitalRead(7) == LOW) {
    ir.send(0x20DF10EFUL);
    delay(300);
  }
}
