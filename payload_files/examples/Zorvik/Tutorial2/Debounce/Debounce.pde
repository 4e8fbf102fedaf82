/*
  Debounce

  A pushbutton's contacts bounce for a few milliseconds. This sketch takes
  a new button state only after it has stayed the same for 10 ms.

  This example is free to copy and change.
*/

const int buttonPin = 7;
const int ledPin = 11;
int stableState = HIGH;
int lastReading = HIGH;
ElapsedMs sinceChange;

void setup() {
  pinMode(buttonPin, INPUT_PULLUP);
  pinMode(ledPin, OUTPUT);
}

void loop() {
  int reading = digitalRead(buttonPin);
  if (reading != lastReading) {
    sinceChange = 0;
    lastReading = reading;
  }
  if (sinceChange > 10 && reading != stableState) {
    stableState = reading;
    digitalWrite(ledPin, stableState == LOW ? HIGH : LOW);
  }
}
