/*
  PasswordLED

  Lights the LED after the word zorvik is typed.
*/

#include <KeyScan.h>

KeyScan keyboard(4, 0);
const char word[] = "zorvik";
int matched = 0;

void setup() {
  pinMode(11, OUTPUT);
  keyboard.begin();
}

void loop() {
  if (!keyboard.available())
    return;
  char c = keyboard.read();
  matched = (c == word[matched]) ? matched + 1 : 0;
  if (matched == 6) {
    digitalWrite(11, HIGH);
    matched = 0;
  }
}
