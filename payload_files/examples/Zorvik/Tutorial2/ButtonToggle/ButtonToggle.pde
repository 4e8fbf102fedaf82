/*
  ButtonToggle

  Each press of the button on pin 7 switches the LED on or off.

  This example is free to copy and change.
*/

const int buttonPin = 7;
const int ledPin = 11;
int ledState = LOW;
int lastButton = HIGH;

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
  pinMode(ledPin, OUTPUT);
}

void loop() {
  int button = digitalRead(buttonPin);
  if (button == LOW && lastButton == HIGH) {
    ledState = !ledState;
    digitalWrite(ledPin, ledState);
    delay(20);
  }
  lastButton = button;
}
