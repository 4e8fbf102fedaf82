/*
  Fade

  Fades an LED on a PWM pin up and down. Pin 14 has PWM on every Zorvik
  board.

  This example is free to copy and change.
*/

const int ledPin = 14;
int brightness = 0;
int step = 5;

void setup() {
  pinMode(ledPin, OUTPUT);
}

void loop() {
  analogWrite(ledPin, brightness);
  brightness += step;
  if (brightness <= 0 || brightness >= 255)
    step = -step;
  delay(30);
}
