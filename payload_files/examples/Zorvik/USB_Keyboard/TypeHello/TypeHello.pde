/*
  TypeHello

  Types a line of text on the computer every ten seconds, as if typed on a
  keyboard. Pick "Keyboard, Mouse and Joystick" under Tools > USB Type, and
  have a text editor open before you plug the board in.

  This example is free to copy and change.
*/

void setup() {
  delay(5000);
}

void loop() {
  Keyboard.print("Hello from a Zorvik board\n");
  delay(10000);
}
