/*
  Blink

  Turns an LED on for one second, then off for one second, repeatedly.
  On the Zorvik boards the LED is on pin 11; LED_BUILTIN names it on every
  board, so this sketch works unchanged on other boards too.

  This example is free to copy and change.
*/

void setup() {
  pinMode(LED_BUILTIN, OUTPUT);
}

void loop() {
  digitalWrite(LED_BUILTIN, HIGH);
  delay(1000);
  digitalWrite(LED_BUILTIN, LOW);
  delay(1000);
}
