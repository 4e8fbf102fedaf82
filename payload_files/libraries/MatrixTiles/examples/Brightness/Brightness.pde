/*
  Brightness

  A potentiometer on A0 sets the brightness.
*/

#include <MatrixTiles.h>

MatrixTiles matrix(2, 1, 0, 1);

void setup() {
  matrix.begin();
  for (int x = 0; x < 8; x++)
    for (int y = 0; y < 8; y++)
      matrix.setPixel(x, y, (x + y) % 2);
  matrix.show();
}

void loop() {
  matrix.setBrightness(analogRead(0) / 64);
  delay(50);
}
