/*
  Frequency

  Prints the frequency on pin 9.
*/

#include <PulseMeter.h>

PulseMeter meter(9);

void setup() {
  Serial.begin(9600);
  meter.begin();
}

void loop() {
  if (meter.measure()) {
    Serial.print(meter.frequency());
    Serial.println(" Hz");
  } else {
    Serial.println("no signal");
  }
  delay(500);
}
