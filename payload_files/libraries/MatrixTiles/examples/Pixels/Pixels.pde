/*
  Pixels

  Lights random pixels.
*/

#include <MatrixTiles.h>

MatrixTiles matrix(2, 1, 0, 1);

void setup() {
  matrix.begin();
}

void loop() {
  matrix.setPixel(random(8), random(8), random(2));
  matrix.show();
  delay(30);
}
