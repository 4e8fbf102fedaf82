/*
  SerialLcd

  Writes to a serial LCD module on pin 10.
*/

#include <softUartLite.h>

SoftUartLite lcd(9, 10);

void setup() {
  lcd.begin(9600);
}

void loop() {
  lcd.write(0x0C);
  lcd.print("Uptime: ");
  char text[12];
  ltoa(millis() / 1000, text, 10);
  lcd.print(text);
  delay(1000);
}
