/*
  HelloLCD

  Shows a greeting and the seconds since reset.
*/

#include <AmberLCD.h>

AmberLCD lcd(12, 13, 4, 5, 6, 7);

void setup() {
  lcd.begin(16, 2);
  lcd.print("Hello, Zorvik!");
}

void loop() {
  lcd.setCursor(0, 1);
  lcd.print(millis() / 1000);
  delay(200);
}
