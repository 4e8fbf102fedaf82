/*
  ParseCommands

  Understands the commands led on, led off and pwm N.
*/

#include <ZorvikStreamParse.h>

ZorvikStreamParse parser(Serial, 5000);
char word[12];

void setup() {
  Serial.begin(9600);
  pinMode(11, OUTPUT);
}

void loop() {
  if (!parser.readWord(word, sizeof(word)))
    return;
  if (strcmp(word, "led") == 0) {
    parser.readWord(word, sizeof(word));
    digitalWrite(11, strcmp(word, "on") == 0 ? HIGH : LOW);
  } else if (strcmp(word, "pwm") == 0) {
    analogWrite(14, parser.parseInt());
  }
}
