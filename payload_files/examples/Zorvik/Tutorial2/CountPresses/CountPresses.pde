/*
  CountPresses

  Counts the presses of the button on pin 7 and prints the count on the
  serial monitor.

  This example is free to copy and change.
*/

const int buttonPin = 7;
int lastButton = HIGH;
unsigned int presses = 0;

void setup() {
  Serial.begin(9600);
  pinMode(buttonPin, INPUT_PULLUP);
}

void loop() {
  int button = digitalRead(buttonPin);
  if (button == LOW && lastButton == HIGH) {
    presses++;
    Serial.print("Presses: ");
    Serial.println(presses);
    delay(20);
  }
  lastButton = button;
}
