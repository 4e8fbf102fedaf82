/*
  FrameSender

  Sends the value of A0 in a frame every 100 ms.
*/

#include <SerialFrames.h>

SerialFrames link(Serial1);

void setup() {
  Serial1.begin(57600);
}

void loop() {
  int value = analogRead(0);
  link.send((uint8_t *)&value, sizeof(value));
  delay(100);
}
