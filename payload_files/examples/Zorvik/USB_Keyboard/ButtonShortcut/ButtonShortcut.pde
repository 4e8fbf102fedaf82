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
    Keyboard.setModifiers(MOD_CTRL);
    Keyboard.setKey(KEY_S);
    Keyboard.sendNow();
    Keyboard.setModifiers(0);
    Keyboard.setKey(0);
    Keyboard.sendNow();
    delay(20);
  }
  lastButton = button;
}
