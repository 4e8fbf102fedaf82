/*
  NoteButtons

  Four buttons on pins 4 to 7 play the notes C, D, E and F on MIDI
  channel 1. Pick "MIDI" under Tools > USB Type.

  This example is free to copy and change.
*/

const int firstPin = 4;
const int notes[4] = { 60, 62, 64, 65 };
int last[4] = { HIGH, HIGH, HIGH, HIGH };

void setup() {
  for (int i = 0; i < 4; i++)
    pinMode(firstPin + i, INPUT_PULLUP);
}

void loop() {
  for (int i = 0; i < 4; i++) {
    int button = digitalRead(firstPin + i);
    if (button != last[i]) {
      if (button == LOW)
        Midi.noteOn(notes[i], 100, 1);
      else
        Midi.noteOff(notes[i], 0, 1);
      last[i] = button;
    }
  }
  Midi.sendNow();
  delay(5);
}
