/*
  Button

  Lights the LED while a pushbutton between pin 7 and ground is pressed.
  The pin's pull-up resistor keeps it HIGH while the button is open.

  This example is free to copy and change.
*/

const int buttonPin = 7;
const int ledPin = 11;

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
  pinMode(ledPin, OUTPUT);
}

void loop() {
  if (digitalRead(buttonPin) == LOW)
    digitalWrite(ledPin, HIGH);
  else
    digitalWrite(ledPin, LOW);
}
