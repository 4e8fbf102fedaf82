/*
  FrameReceiver

  Prints the values that the sender sends, and counts bad frames.
*/

#include <SerialFrames.h>

SerialFrames link(Serial1);
uint8_t data[SERIALFRAMES_MAX];
unsigned long bad = 0;

void setup() {
  Serial.begin(9600);
  Serial1.begin(57600);
}

void loop() {
  int length = link.receive(data, sizeof(data));
  if (length == 2) {
    int value;
    memcpy(&value, data, 2);
    Serial.println(value);
  } else if (length < 0) {
    Serial.print("bad frames: ");
    Serial.println(++bad);
  }
}
