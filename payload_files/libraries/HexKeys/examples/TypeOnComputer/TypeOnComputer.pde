/*
  TypeOnComputer

  Types the keypad's keys on the computer (USB Type: Keyboard).
*/

#include <HexKeys.h>

const uint8_t rows[4] = { 4, 5, 6, 7 };
const uint8_t cols[4] = { 0, 1, 2, 3 };
HexKeys keypad(rows, cols);

void setup() {
  keypad.begin();
}

void loop() {
  char key = keypad.getKey();
  if (key)
    Keyboard.print(key);
}
