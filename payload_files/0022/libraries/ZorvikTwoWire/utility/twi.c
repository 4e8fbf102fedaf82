/* utility/twi.c - low level I2C master steps with timeouts
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#include <avr/io.h>
#include "wiring.h"
#include "twi.h"

/* Drives the I2C hardware one bus step at a time. Writing TWINT as one starts a step, and the
   hardware sets it again when done. The timeout works only while millis() advances, so interrupts
   must be on. */
static uint8_t wait_done(void)
{
    unsigned long start = millis();
    while (!(TWCR & _BV(TWINT)))
        if (millis() - start > TWI_TIMEOUT_MS)
            return TWI_ERROR_TIMEOUT;
    return TWI_OK;
}

void twi_init(unsigned long clock_hz)
{
    TWSR = 0;
    /* With prescaler 1, 16 MHz and 100 kHz give (160 - 16) / 2 = 72. */
    TWBR = ((F_CPU / clock_hz) - 16) / 2;
    TWCR = _BV(TWEN);
}

uint8_t twi_start(uint8_t address_rw)
{
    TWCR = _BV(TWINT) | _BV(TWSTA) | _BV(TWEN);
    if (wait_done())
        return TWI_ERROR_TIMEOUT;
    /* 0x08 is a start, 0x10 a repeated start. */
    if ((TWSR & 0xF8) != 0x08 && (TWSR & 0xF8) != 0x10)
        return TWI_ERROR_BUS;
    TWDR = address_rw;
    TWCR = _BV(TWINT) | _BV(TWEN);
    if (wait_done())
        return TWI_ERROR_TIMEOUT;
    uint8_t status = TWSR & 0xF8;
    /* Address acknowledged: 0x18 for writing, 0x40 for reading. */
    return (status == 0x18 || status == 0x40) ? TWI_OK : TWI_ERROR_NACK;
}

uint8_t twi_send(uint8_t data)
{
    TWDR = data;
    TWCR = _BV(TWINT) | _BV(TWEN);
    if (wait_done())
        return TWI_ERROR_TIMEOUT;
    return (TWSR & 0xF8) == 0x28 ? TWI_OK : TWI_ERROR_NACK;
}

uint8_t twi_receive(uint8_t *data, uint8_t ack)
{
    TWCR = _BV(TWINT) | _BV(TWEN) | (ack ? _BV(TWEA) : 0);
    if (wait_done())
        return TWI_ERROR_TIMEOUT;
    *data = TWDR;
    return TWI_OK;
}

void twi_stop(void)
{
    /* No wait here: the hardware does not set TWINT after a stop. */
    TWCR = _BV(TWINT) | _BV(TWSTO) | _BV(TWEN);
}
