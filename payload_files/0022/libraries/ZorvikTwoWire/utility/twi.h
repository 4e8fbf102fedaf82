/* utility/twi.h - low level I2C master steps with timeouts
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIK_TWI_H
#define ZORVIK_TWI_H

#include <stdint.h>

#define TWI_OK 0
#define TWI_ERROR_TIMEOUT 1
#define TWI_ERROR_NACK 2
#define TWI_ERROR_BUS 3
#define TWI_TIMEOUT_MS 25

#ifdef __cplusplus
extern "C" {
#endif
void twi_init(unsigned long clock_hz);
uint8_t twi_start(uint8_t address_rw);
uint8_t twi_send(uint8_t data);
uint8_t twi_receive(uint8_t *data, uint8_t ack);
void twi_stop(void);
#ifdef __cplusplus
}
#endif

#endif
