/* ArduinoTestSuite.cpp - a small test framework for sketches, for the Zorvik boards
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include "ArduinoTestSuite.h"

static unsigned int tests_run, tests_failed;
static unsigned long suite_start;

void ATS_begin(const char *manufacturer, const char *test_name)
{
    Serial.begin(9600);
    delay(1500);  /* time to open the serial monitor */
    tests_run = tests_failed = 0;
    suite_start = millis();
    Serial.println();
    Serial.print("info.MANUFACTURER    = ");
    Serial.println(manufacturer);
    Serial.print("info.BOARD           = ");
    Serial.println(zorvikBoardName());
    Serial.print("info.TEST-NAME       = ");
    Serial.println(test_name);
    Serial.print("info.MEMORY USAGE    = ");
    Serial.println(ATS_GetFreeMemory());
}

void ATS_end()
{
    Serial.print("info.TEST-TIME-MS    = ");
    Serial.println(millis() - suite_start);
    Serial.print("info.TESTS-RUN       = ");
    Serial.println(tests_run);
    Serial.print("info.TESTS-FAILED    = ");
    Serial.println(tests_failed);
    Serial.println(tests_failed ? "--- FAILED ---" : "--- PASSED ---");
}

void ATS_PrintTestStatus(const char *test_name, boolean passed)
{
    tests_run++;
    if (!passed)
        tests_failed++;
    Serial.print(test_name);
    for (int pad = strlen(test_name); pad < 40; pad++)
        Serial.print('.');
    Serial.println(passed ? "PASS" : "FAIL");
}

/* The pin drives itself high and low and reads the level back. */
boolean ATS_TestDigitalPin(uint8_t pin)
{
    pinMode(pin, OUTPUT);
    digitalWrite(pin, HIGH);
    boolean high = digitalRead(pin) == HIGH;
    digitalWrite(pin, LOW);
    boolean low = digitalRead(pin) == LOW;
    pinMode(pin, INPUT);
    return high && low;
}

boolean ATS_TestTimer(unsigned long ms, unsigned long tolerance_ms)
{
    unsigned long start = millis();
    delay(ms);
    unsigned long took = millis() - start;
    return took + tolerance_ms >= ms && took <= ms + tolerance_ms;
}

extern int __heap_start, *__brkval;

int ATS_GetFreeMemory()
{
    int top;
    return (int)&top - (__brkval == 0 ? (int)&__heap_start : (int)__brkval);
}
