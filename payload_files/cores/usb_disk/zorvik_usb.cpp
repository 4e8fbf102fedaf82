/* zorvik_usb.cpp - the objects that a sketch uses for a USB flash disk in the chip's spare flash, plus a keyboard
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

ZorvikDisk Disk;
