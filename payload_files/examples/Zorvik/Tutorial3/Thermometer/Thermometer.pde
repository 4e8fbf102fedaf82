/*
  Thermometer

  An analog temperature sensor that gives 10 mV per degree Celsius (with
  500 mV at 0 degrees) on A2. Prints the temperature every second.

  This example is free to copy and change.
*/

void setup() {
  Serial.begin(9600);
}

void loop() {
  int raw = analogRead(2);
  float millivolts = raw * 5000.0 / 1024.0;
  float celsius = (millivolts - 500.0) / 10.0;
  Serial.print("Temperature: ");
  Serial.print(celsius, 1);
  Serial.println(" C");
  delay(1000);
}
