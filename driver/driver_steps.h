// The driver's steps, which the driver page and the unattended install both
// take: the check whether the USB serial driver is installed (once per run)
// with the decision what serves the boards, its install, the update of its
// devices, and the texts that tell how each went.
#ifndef ZW_DRIVER_DRIVER_STEPS_H
#define ZW_DRIVER_DRIVER_STEPS_H

#include <stdint.h>

#include "driver/inf.h"

struct system_release;

// How the boards get their driver on the system the installer runs on.
enum driver_route {
    // Our INF into the system's store: Windows XP, Vista and 7, 32-bit
    // Windows 8 and 8.1, and the Linux build's own store.
    DRIVER_ROUTE_INF,
    // Windows 10 and later bind CDC-ACM devices to their own usbser.sys
    // through the inbox usbser.inf: nothing to install.
    DRIVER_ROUTE_SYSTEM,
    // 64-bit Windows 8 and 8.1 refuse a driver without a signature, as ours is.
    DRIVER_ROUTE_SIGNED_ONLY,
};

driver_route driver_route_for(const system_release *release);
// The route on this system, as the platform layer describes it.
driver_route system_driver_route(void);

// What the driver steps found and did in one run: a value that its caller
// owns (the driver page, the unattended install), all zeros at the start.
struct driver_state {
    // The check has run; it runs once per run.
    bool scanned;
    // The system holds every INF copy, or our install put them there.
    bool installed;
    // Why the INF copies could not be written, kept from the check: the
    // message buffer may hold other texts by the time it is shown again.
    char unprepared_text[600];
    struct driver_inf_list infs;
};

// What serves the boards, as the check found it: the one decision that the
// page and the unattended install both act on.
enum driver_decision {
    DRIVER_BY_SYSTEM,    // Windows' own driver: nothing to install or update
    DRIVER_SIGNED_ONLY,  // ours cannot be installed on this Windows
    DRIVER_UNPREPARED,   // our INF copies could not be written (unprepared_text)
    DRIVER_INSTALLED,    // our INF is in the system's store
    DRIVER_MISSING,      // our INF is to be installed
};

extern const char driver_installed_text[];
extern const char driver_administrator_text[];
// The texts of the system's driver and of the signed-only Windows: the driver
// page's, which name its buttons, and the command line's.
extern const char driver_system_text[];
extern const char driver_system_command_text[];
extern const char driver_signed_only_text[];
extern const char driver_signed_only_command_text[];

// The check, once per run (a second call only decides again): on the route
// of our INF it writes the driver INF copies and marks the driver installed
// when the system already holds every one; on the other routes there is
// nothing to write or look for.
driver_decision check_driver(struct driver_state *state);
// Copies the INF copies not yet installed into the system store and updates
// their devices, with parent_window (a native window handle, or 0) as the
// parent of the system's dialogs; 0, or -1 and the install failure text.
// *restart is set when the system asks for a restart to finish; without
// restart (NULL) the system asks the user itself.
int install_driver(struct driver_state *state, uintptr_t parent_window, bool *restart);
// Updates the devices of the installed driver; the text that tells how many.
const char *update_driver(struct driver_state *state, uintptr_t parent_window, bool *restart);
// Frees what the steps kept in state and makes it all zeros again, as at the
// start of a run (the INF copies stay in the temporary folder).
void forget_driver_state(struct driver_state *state);

#endif
