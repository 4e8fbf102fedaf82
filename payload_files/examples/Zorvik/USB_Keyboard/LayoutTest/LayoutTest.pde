/*
  LayoutTest

  Types every printable character once. If some come out wrong, choose the
  computer's layout under Tools > Keyboard Layout and upload again.

  This example is free to copy and change.
*/

void setup() {
  delay(5000);
  for (char c = 32; c < 127; c++)
    Keyboard.print(c);
  Keyboard.print('\n');
}

void loop() {
}
