// The driver's steps, which the driver page and the unattended install both
// take: the check whether the USB serial driver is installed (once per run),
// its install, the update of its devices, and the texts that tell how each went.
#ifndef ZW_DRIVER_DRIVER_STEPS_H
#define ZW_DRIVER_DRIVER_STEPS_H

#include <stdint.h>

// 0 at start, set to 1 once during a run.
extern int driver_scan_done;
extern int driver_installed;

extern const char driver_installed_text[];
extern const char driver_administrator_text[];

// The check, once per run: writes the driver INF copies and sets
// driver_installed when the system already holds every one.
void scan_driver(void);
// Why the INF copies could not be written, or NULL when they were.
const char *driver_unprepared_text(void);
// Copies the INF copies not yet installed into the system store and updates
// their devices, with parent_window (a native window handle, or 0) as the
// parent of the system's dialogs; 0, or -1 and the install failure text.
int install_driver(uintptr_t parent_window);
// Updates the devices of the installed driver; the text that tells how many.
const char *update_driver(uintptr_t parent_window);

#endif
