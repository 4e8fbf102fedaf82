/*
  GpsLines

  Prints only the $GPRMC lines that a GPS module sends.
*/

#include <ZorvikUart2.h>

char line[90];
int used = 0;

void setup() {
  Serial.begin(9600);
  Uart2.begin(9600);
}

void loop() {
  while (Uart2.available() > 0) {
    char c = Uart2.read();
    if (c == '\n') {
      line[used] = 0;
      if (strncmp(line, "$GPRMC", 6) == 0)
        Serial.println(line);
      used = 0;
    } else if (used < (int)sizeof(line) - 1) {
      line[used++] = c;
    }
  }
}
