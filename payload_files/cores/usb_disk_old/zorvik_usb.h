/* zorvik_usb.h - the sketch's view of a USB disk on an SD card (the older code), plus a keyboard
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ZORVIK_USB_H
#define ZORVIK_USB_H

#include <inttypes.h>
#include "usb_config.h"
#include "keyboard_layouts.h"
#ifdef __cplusplus
#include "Stream.h"

class ZorvikDisk {
public:
    void begin(uint32_t baud = 0) { (void)baud; }
    void end() {}
    uint8_t ready()
    {
        return zk_disk_ready;
    }
    void lock()
    {
        zk_disk_locked = 1;
    }
    void unlock()
    {
        zk_disk_locked = 0;
    }
};

extern ZorvikDisk Disk;
#endif
#endif
