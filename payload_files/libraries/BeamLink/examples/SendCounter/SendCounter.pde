/*
  SendCounter

  Sends a counter twice a second.
*/

#include <BeamLink.h>

BeamLink radio(9, 10);
uint8_t counter = 0;

void setup() {
  radio.begin();
}

void loop() {
  radio.send(&counter, 1);
  counter++;
  delay(500);
}
