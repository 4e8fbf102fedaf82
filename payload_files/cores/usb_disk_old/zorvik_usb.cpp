/* zorvik_usb.cpp - the objects that a sketch uses for a USB disk on an SD card (the older code), plus a keyboard
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/interrupt.h>
#include "zorvik_usb.h"
#include "wiring.h"

ZorvikDisk Disk;

volatile uint8_t zk_disk_ready;
volatile uint8_t zk_disk_locked;

/* The SD card answers on SPI; block n is 512 bytes at byte address n * 512. */
static uint8_t spi(uint8_t out)
{
    SPDR = out;
    while (!(SPSR & (1 << SPIF)))
        ;
    return SPDR;
}

static uint8_t sd_command(uint8_t command, uint32_t argument)
{
    spi(0x40 | command);
    spi(argument >> 24);
    spi(argument >> 16);
    spi(argument >> 8);
    spi(argument);
    spi(command == 0 ? 0x95 : 0xFF);
    for (uint8_t i = 0; i < 10; i++) {
        uint8_t r = spi(0xFF);
        if (!(r & 0x80))
            return r;
    }
    return 0xFF;
}

void sd_card_init(void)
{
    SPCR = (1 << SPE) | (1 << MSTR) | (1 << SPR1);
    for (uint8_t i = 0; i < 10; i++)
        spi(0xFF);
    zk_disk_ready = sd_command(0, 0) == 1 && sd_command(1, 0) == 0;
    SPCR = (1 << SPE) | (1 << MSTR);
}

int8_t sd_read_block(uint32_t block, uint8_t *out)
{
    if (!zk_disk_ready || sd_command(17, block << 9) != 0)
        return -1;
    while (spi(0xFF) != 0xFE)
        ;
    for (uint16_t i = 0; i < 512; i++)
        out[i] = spi(0xFF);
    spi(0xFF);
    spi(0xFF);
    return 0;
}

int8_t sd_write_block(uint32_t block, const uint8_t *data)
{
    if (!zk_disk_ready || zk_disk_locked || sd_command(24, block << 9) != 0)
        return -1;
    spi(0xFE);
    for (uint16_t i = 0; i < 512; i++)
        spi(data[i]);
    spi(0xFF);
    spi(0xFF);
    if ((spi(0xFF) & 0x1F) != 0x05)
        return -1;
    while (spi(0xFF) == 0)
        ;
    return 0;
}
