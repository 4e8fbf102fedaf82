/*
  Beacon

  Sends the letters A to Z over and over.
*/

#include <zLinkIR.h>

ZLinkIR ir(9, 14);
char letter = 'A';

void setup() {
  ir.begin();
}

void loop() {
  ir.write(letter);
  letter = letter == 'Z' ? 'A' : letter + 1;
  delay(50);
}
