/*
  PrintfDemo

  Prints a table of squares with zprintf().
*/

#include <ZorvikPrintf.h>

void setup() {
  Serial.begin(9600);
}

void loop() {
  for (int i = 1; i <= 10; i++)
    zprintf(Serial, "%2d squared is %3d\n", i, i * i);
  delay(5000);
}
