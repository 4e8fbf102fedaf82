/*
  Stopwatch

  The button on pin 7 starts and stops a stopwatch; the time shows on the
  serial monitor in tenths of a second.

  This example is free to copy and change.
*/

const int buttonPin = 7;
int lastButton = HIGH;
bool running = false;
ElapsedMs watch;
unsigned long shown = 0;

void setup() {
  Serial.begin(9600);
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  int button = digitalRead(buttonPin);
  if (button == LOW && lastButton == HIGH) {
    running = !running;
    if (running)
      watch = 0;
    delay(20);
  }
  lastButton = button;
  if (running && watch / 100 != shown) {
    shown = watch / 100;
    Serial.print(shown / 10);
    Serial.print('.');
    Serial.println(shown % 10);
  }
}
