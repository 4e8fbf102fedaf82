/*
  FlowMeter

  A water flow sensor gives 450 pulses per litre; prints litres per minute.
*/

#include <EdgeCounter.h>

EdgeCounter flow(0);

void setup() {
  Serial.begin(9600);
  flow.begin();
}

void loop() {
  delay(1000);
  unsigned long pulses = flow.readAndClear();
  Serial.print(pulses * 60.0 / 450.0);
  Serial.println(" l/min");
}
