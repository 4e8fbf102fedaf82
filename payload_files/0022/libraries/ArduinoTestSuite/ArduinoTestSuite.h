/* ArduinoTestSuite.h - a small test framework for sketches, for the Zorvik boards
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ARDUINOTESTSUITE_H
#define ARDUINOTESTSUITE_H

#include "WProgram.h"
#include <stdio.h>

/* Tests run on the board and report on the serial monitor:
 *
 *   ATS_begin("Zorvik", "pins");
 *   ATS_PrintTestStatus("pin 11 toggles", ATS_TestDigitalPin(11));
 *   ATS_end();
 */
void ATS_begin(const char *manufacturer, const char *test_name);
void ATS_end();
void ATS_PrintTestStatus(const char *test_name, boolean passed);
boolean ATS_TestDigitalPin(uint8_t pin);
boolean ATS_TestTimer(unsigned long ms, unsigned long tolerance_ms);
int ATS_GetFreeMemory();

#endif
