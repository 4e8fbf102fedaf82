/*
  TypeToSerial

  Sends what is typed on the PS/2 keyboard to the serial monitor.
*/

#include <KeyScan.h>

KeyScan keyboard(4, 0);

void setup() {
  Serial.begin(9600);
  keyboard.begin();
}

void loop() {
  if (keyboard.available())
    Serial.print(keyboard.read());
}
