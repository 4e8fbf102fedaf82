/*
  LineCommands

  Reads whole lines from the serial monitor and obeys "on", "off" and
  "blink N" for the LED.

  This example is free to copy and change.
*/

const int ledPin = 11;
String line;

void setup() {
  Serial.begin(9600);
  pinMode(ledPin, OUTPUT);
  Serial.println("Commands: on, off, blink N");
}

void obey(String command) {
  command.trim();
  if (command == "on") {
    digitalWrite(ledPin, HIGH);
  } else if (command == "off") {
    digitalWrite(ledPin, LOW);
  } else if (command.startsWith("blink ")) {
    long times = command.substring(6).toInt();
    for (long i = 0; i < times; i++) {
      digitalWrite(ledPin, HIGH);
      delay(150);
      digitalWrite(ledPin, LOW);
      delay(150);
    }
  } else {
    Serial.print("Unknown command: ");
    Serial.println(command);
  }
}

void loop() {
  while (Serial.available() > 0) {
    char c = Serial.read();
    if (c == '\n') {
      obey(line);
      line = "";
    } else if (c != '\r') {
      line += c;
    }
  }
}
