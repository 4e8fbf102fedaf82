/*
  FlashHelp

  Prints a long help text once, with its length.
*/

#include <ZorvikFlashStrings.h>

const char help[] PROGMEM = "This board measures the light on A1 and prints it every second.";

void setup() {
  Serial.begin(9600);
  printlnFlash(Serial, help);
  Serial.println(flashLength(help));
}

void loop() {
  Serial.println(analogRead(1));
  delay(1000);
}
