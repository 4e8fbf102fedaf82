/* usb_cdc.c - line coding and the reboot request of the serial port
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "usb_registers.h"
#include "usb_config.h"

volatile uint32_t zk_cdc_coding[2];
volatile uint8_t zk_cdc_lines;
volatile uint8_t zk_reboot_requested;

/* SET_LINE_CODING: a line rate of 150 baud is the editor's request to start
 * the bootloader (zorvik_reboot sets it). */
void zk_cdc_line_coding(const uint8_t *data)
{
    uint32_t baud = data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) | ((uint32_t)data[3] << 24);
    zk_cdc_coding[0] = baud;
    zk_cdc_coding[1] = data[4] | ((uint32_t)data[5] << 8) | ((uint32_t)data[6] << 16);
    if (baud == 150)
        zk_reboot_requested = 1;
}

void zk_cdc_control_lines(uint8_t value)
{
    zk_cdc_lines = value;
}
