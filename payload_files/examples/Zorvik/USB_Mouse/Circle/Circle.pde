/*
  Circle

  Moves the mouse pointer in a slow circle while the button on pin 7 is
  held down.

  This example is free to copy and change.
*/

const int buttonPin = 7;
int step = 0;

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  if (digitalRead(buttonPin) == LOW) {
    float angle = step * TWO_PI / 72;
    Mouse.move((int)(6 * cos(angle)), (int)(6 * sin(angle)));
    step = (step + 1) % 72;
  }
  delay(20);
}
