/*
  RainGauge

  Each tip of a rain gauge bucket is 0.3 mm of rain.
*/

#include <EdgeCounter.h>

EdgeCounter bucket(0);

void setup() {
  Serial.begin(9600);
  bucket.begin();
}

void loop() {
  Serial.print("Rain: ");
  Serial.print(bucket.read() * 0.3);
  Serial.println(" mm");
  delay(10000);
}
