/*
  PingSender

  Sends the time twice a second and reports acknowledgements.
*/

#include <RadioPacket.h>

RadioPacket radio(9, 10);

void setup() {
  Serial.begin(9600);
  radio.begin();
}

void loop() {
  unsigned long now = millis();
  bool ok = radio.send((uint8_t *)&now, sizeof(now));
  Serial.println(ok ? "acknowledged" : "lost");
  delay(500);
}
