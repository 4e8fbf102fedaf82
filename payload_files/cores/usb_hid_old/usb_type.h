/* usb_type.h - which USB type this core folder is
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef USB_TYPE_H
#define USB_TYPE_H

#define CORE_USB_TYPE "ZK_USB_HID_OLD"
#define ZK_USB_HID_OLD_CORE 1
#endif
