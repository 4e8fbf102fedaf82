/*
  Diagonal

  Draws a moving diagonal over four tiles.
*/

#include <MatrixTiles.h>

MatrixTiles matrix(2, 1, 0, 4);
int offset = 0;

void setup() {
  matrix.begin();
}

void loop() {
  matrix.clear();
  for (int y = 0; y < 8; y++)
    matrix.setPixel((y + offset) % 32, y, true);
  matrix.show();
  offset++;
  delay(50);
}
