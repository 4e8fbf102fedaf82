// Where the Linux platform layer finds the system: the USB devices of sysfs,
// the installer's INF store and the parent of its temporary folder. A build
// made for a test, or a test itself, points them elsewhere.
#ifndef ZW_DRIVER_PLATFORM_LINUX_H
#define ZW_DRIVER_PLATFORM_LINUX_H

// Each folder ends in "/". NULL restores the default.
void set_usb_devices_root(const char *folder);
void set_inf_store_root(const char *folder);
// The folder below which the temporary folder is made; NULL means $TMPDIR or
// "/tmp". Setting it also forgets a temporary folder made earlier.
void set_temp_parent(const char *folder);

#endif
