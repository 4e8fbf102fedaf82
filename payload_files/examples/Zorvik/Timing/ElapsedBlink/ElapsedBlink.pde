/*
  ElapsedBlink

  Blinks the LED without delay(), so loop() stays free for other work. An
  ElapsedMs variable counts up by itself.

  This example is free to copy and change.
*/

const int ledPin = 11;
ElapsedMs sinceBlink;
int ledState = LOW;

void setup() {
  pinMode(ledPin, OUTPUT);
}

void loop() {
  if (sinceBlink >= 500) {
    sinceBlink = 0;
    ledState = !ledState;
    digitalWrite(ledPin, ledState);
  }
}
