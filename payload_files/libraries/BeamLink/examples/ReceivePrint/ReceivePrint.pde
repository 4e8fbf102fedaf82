/*
  ReceivePrint

  Prints every message that arrives.
*/

#include <BeamLink.h>

BeamLink radio(9, 10);
uint8_t message[BEAMLINK_MAX_MESSAGE];

void setup() {
  Serial.begin(9600);
  radio.begin();
}

void loop() {
  uint8_t length = radio.receive(message, sizeof(message));
  for (uint8_t i = 0; i < length; i++) {
    Serial.print(message[i], HEX);
    Serial.print(' ');
  }
  if (length)
    Serial.println();
}
