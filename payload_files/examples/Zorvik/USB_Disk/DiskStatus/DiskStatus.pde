/*
  DiskStatus

  Pick "Flash Disk and Keyboard" under Tools > USB Type. The board shows up
  as a small drive; this sketch lights the LED while the drive is ready and
  locks it against writing while the button on pin 7 is held.

  This example is free to copy and change.
*/

const int ledPin = 11;
const int buttonPin = 7;

void setup() {
  pinMode(ledPin, OUTPUT);
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  digitalWrite(ledPin, Disk.ready() ? HIGH : LOW);
  if (digitalRead(buttonPin) == LOW)
    Disk.lock();
  else
    Disk.unlock();
  delay(50);
}
