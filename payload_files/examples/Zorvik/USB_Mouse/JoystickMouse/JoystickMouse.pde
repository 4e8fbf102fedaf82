/*
  JoystickMouse

  A two-axis joystick on A0 and A1 moves the mouse; its push switch on
  pin 7 clicks.

  This example is free to copy and change.
*/

const int buttonPin = 7;

int axis(int pin) {
  int value = analogRead(pin) - 512;
  if (value > -40 && value < 40)
    return 0;
  return value / 64;
}

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  Mouse.move(axis(0), axis(1));
  Mouse.setButtons(digitalRead(buttonPin) == LOW, 0, 0);
  delay(10);
}
