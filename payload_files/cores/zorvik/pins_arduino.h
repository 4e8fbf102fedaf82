/* pins_arduino.h - pin names that sketches and libraries expect
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef PINS_ARDUINO_H
#define PINS_ARDUINO_H

#include "zorvik_pins.h"

#define NUM_DIGITAL_PINS ZORVIK_PINS
#define NUM_ANALOG_INPUTS ZORVIK_ANALOG_PINS
#define LED_BUILTIN ZORVIK_LED_PIN

#if defined(__AVR_ATmega32U4__)
#define PIN_SPI_SS   0
#define PIN_SPI_SCLK 1
#define PIN_SPI_MOSI 2
#define PIN_SPI_MISO 3
#define PIN_WIRE_SCL 5
#define PIN_WIRE_SDA 6
#define PIN_SERIAL_RX 7
#define PIN_SERIAL_TX 8
#else
#define PIN_SPI_SS   20
#define PIN_SPI_SCLK 21
#define PIN_SPI_MOSI 22
#define PIN_SPI_MISO 23
#define PIN_WIRE_SCL 0
#define PIN_WIRE_SDA 1
#define PIN_SERIAL_RX 2
#define PIN_SERIAL_TX 3
#endif

#define digitalPinToPortReg(p) (zorvik_port_out[(p)])
#define digitalPinToBitMask(p) (zorvik_pin_mask[(p)])
#define digitalPinToTimer(p)   (zorvik_pin_timer[(p)])
#define analogInputToDigitalPin(p) ((p) < NUM_ANALOG_INPUTS ? (p) + 21 : -1)
#endif
