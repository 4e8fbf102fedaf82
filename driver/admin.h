// The administrator check: may the installer install drivers and write
// protected folders?
#ifndef ZW_DRIVER_ADMIN_H
#define ZW_DRIVER_ADMIN_H

// Computed afresh on every call; nothing is kept between calls.
bool is_administrator(void);

#endif
