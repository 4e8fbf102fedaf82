/*
  ButtonShortcut

  A button on pin 7 presses Ctrl+S (save) on the computer.

  This example is free to copy and change.
*/

const int buttonPin = 7;
int lastButton = HIGH;

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  int button = digitalRead(buttonPin);
  if (button == LOW && lastButton == HIGH) {
    Keyboard.set_modifier(MODIFIERKEY_CTRL);
    Keyboard.set_key1(KEY_S);
    Keyboard.send_now();
    Keyboard.set_modifier(0);
    Keyboard.set_key1(0);
    Keyboard.send_now();
    delay(20);
  }
  lastButton = button;
}
