/*
  BarGraph

  Shows A0 as a bar graph.
*/

#include <GlyphPanel.h>

GlyphPanel panel(20, 16, 17, 18, 19);

void setup() {
  panel.begin();
  panel.drawText(0, 0, "Input A0");
}

void loop() {
  panel.drawBar(3, analogRead(0) / 8);
  delay(50);
}
