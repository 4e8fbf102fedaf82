/*
  FlashMenu

  Prints a menu kept in flash.
*/

#include <ZorvikFlashStrings.h>

void setup() {
  Serial.begin(9600);
}

void loop() {
  printlnFlash(Serial, FS("1) Blink the LED"));
  printlnFlash(Serial, FS("2) Read the analog inputs"));
  printlnFlash(Serial, FS("3) Show the uptime"));
  delay(5000);
}
