/*
  LightMeter

  A light dependent resistor and a 10k resistor form a divider on A1. The
  sketch prints a bar whose length follows the light.

  This example is free to copy and change.
*/

void setup() {
  Serial.begin(9600);
}

void loop() {
  int light = analogRead(1);
  int bars = map(light, 0, 1023, 0, 40);
  for (int i = 0; i < bars; i++)
    Serial.print('#');
  Serial.println();
  delay(250);
}
