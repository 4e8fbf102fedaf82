/*
  PingReceiver

  Prints every packet that arrives.
*/

#include <RadioPacket.h>

RadioPacket radio(9, 10);
uint8_t packet[RADIOPACKET_PAYLOAD];

void setup() {
  Serial.begin(9600);
  radio.begin();
}

void loop() {
  if (radio.available()) {
    radio.read(packet);
    unsigned long sent;
    memcpy(&sent, packet, sizeof(sent));
    Serial.println(sent);
  }
}
