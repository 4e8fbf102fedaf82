/* libc_extras.h - small helpers of avr-libc that C++ sketches may call
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef LIBC_EXTRAS_H
#define LIBC_EXTRAS_H

#include <inttypes.h>

#ifdef __cplusplus
extern "C" {
#endif
void eeprom_initialize(void);
uint8_t eeprom_read_byte(const uint8_t *addr) __attribute__((pure));
void eeprom_write_byte(uint8_t *addr, uint8_t value);
char *ultoa(unsigned long val, char *buf, int radix);
char *ltoa(long val, char *buf, int radix);
char *dtostrf(double val, signed char width, unsigned char prec, char *buf);
#ifdef __cplusplus
}
#endif
#endif
