/*
  CodeLock

  Lights the LED when 1234# is typed.
*/

#include <HexKeys.h>

const uint8_t rows[4] = { 4, 5, 6, 7 };
const uint8_t cols[4] = { 0, 1, 2, 3 };
HexKeys keypad(rows, cols);
const char code[] = "1234";
int matched = 0;

void setup() {
  pinMode(11, OUTPUT);
  keypad.begin();
}

void loop() {
  char key = keypad.getKey();
  if (!key)
    return;
  if (key == '#') {
    digitalWrite(11, matched == 4 ? HIGH : LOW);
    matched = 0;
  } else if (matched < 4 && key == code[matched]) {
    matched++;
  } else {
    matched = 0;
  }
}
