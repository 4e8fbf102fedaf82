/* Arduino.h - main include of a sketch (Arduino 1.0 and later)
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ARDUINO_H
#define ARDUINO_H

#include "WProgram.h"
#endif
