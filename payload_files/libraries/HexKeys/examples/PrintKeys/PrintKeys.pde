/*
  PrintKeys

  Prints each key pressed.
*/

#include <HexKeys.h>

const uint8_t rows[4] = { 4, 5, 6, 7 };
const uint8_t cols[4] = { 0, 1, 2, 3 };
HexKeys keypad(rows, cols);

void setup() {
  Serial.begin(9600);
  keypad.begin();
}

void loop() {
  char key = keypad.getKey();
  if (key)
    Serial.println(key);
}
