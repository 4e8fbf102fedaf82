/*
  KnobControl

  A potentiometer on A0 sends MIDI control change 7 (volume) whenever it
  moves.

  This example is free to copy and change.
*/

int lastValue = -1;

void setup() {
}

void loop() {
  int value = analogRead(0) / 8;
  if (value != lastValue) {
    Midi.controlChange(7, value, 1);
    Midi.sendNow();
    lastValue = value;
  }
  delay(10);
}
