/*
  TextDemo

  Writes a few lines of text.
*/

#include <GlyphPanel.h>

GlyphPanel panel(20, 16, 17, 18, 19);

void setup() {
  panel.begin();
  panel.drawText(0, 0, "GlyphPanel");
  panel.drawText(0, 2, "on a Zorvik board");
}

void loop() {
}
