/* disk_flash.c - the disk's sectors, kept in the chip's flash above the sketch
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include <avr/boot.h>
#include <avr/pgmspace.h>
#include "usb_registers.h"
#include "usb_config.h"

volatile uint8_t zk_disk_ready;
volatile uint8_t zk_disk_locked;

/* Sector n lives at the top of flash, below the bootloader. */
static uint32_t sector_address(uint16_t sector)
{
    return DISK_FLASH_START + (uint32_t)sector * 512;
}

void disk_read_sector(uint16_t sector, uint8_t *out)
{
    uint32_t address = sector_address(sector);
    for (uint16_t i = 0; i < 512; i++) {
#if FLASHEND > 0xFFFF
        out[i] = pgm_read_byte_far(address + i);
#else
        out[i] = pgm_read_byte((uint16_t)(address + i));
#endif
    }
}

/* Writing needs the bootloader's SPM entry, which sits in the boot section. */
int8_t disk_write_sector(uint16_t sector, const uint8_t *data)
{
    if (zk_disk_locked || sector >= DISK_SECTORS)
        return -1;
    uint32_t address = sector_address(sector);
    for (uint16_t page = 0; page < 512; page += SPM_PAGESIZE) {
        boot_page_erase(address + page);
        boot_spm_busy_wait();
        for (uint16_t i = 0; i < SPM_PAGESIZE; i += 2)
            boot_page_fill(address + page + i, data[page + i] | (data[page + i + 1] << 8));
        boot_page_write(address + page);
        boot_spm_busy_wait();
    }
    boot_rww_enable();
    return 0;
}
