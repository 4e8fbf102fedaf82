/*
  CustomHeart

  Defines a heart character and fills the first line with it.
*/

#include <AmberLCD.h>

AmberLCD lcd(12, 13, 4, 5, 6, 7);
const uint8_t heart[8] = { 0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00 };

void setup() {
  lcd.begin(16, 2);
  lcd.createChar(0, heart);
  lcd.setCursor(0, 0);
  for (int i = 0; i < 16; i++)
    lcd.write(0);
}

void loop() {
}
