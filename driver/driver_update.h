// Installing the driver INF copies into the system store and updating the
// devices that match their hardware IDs.
#ifndef ZW_DRIVER_DRIVER_UPDATE_H
#define ZW_DRIVER_DRIVER_UPDATE_H

#include <stdint.h>

#include "driver/id_list.h"
#include "driver/platform.h"

struct driver_inf_list;

enum {
    ID_LIST_SIZE = 32768,
    // The system's text for an error code: 800 UTF-16 units, in UTF-8.
    ERROR_TEXT_SIZE = 3 * 800,
    // Room for the INF copy's path, the code and that text.
    INSTALL_FAILURE_SIZE = 4096,
    CONFIGFLAG_REINSTALL = 0x20,
};

// Each takes the native window that parents the system's dialogs during an
// update (the wizard window's handle, or 0).

// Copies every INF copy of the list not yet marked installed into the system
// store and updates its devices; 0, or -1 with the install failure text.
// *restart (as the platform's update_driver takes it) is set when the system
// asks for a restart to finish.
int install_driver_infs(struct driver_inf_list *list, uintptr_t parent_window, bool *restart);
// Updates the devices of every INF copy marked installed; the update count.
int update_installed_infs(const struct driver_inf_list *list, uintptr_t parent_window, bool *restart);
// The plug-and-play update for the ID (1 when it succeeded) plus every known,
// detached device holding the ID that is marked for reinstall.
int update_devices_for_id(const char *inf_path, const char *hardware_id, uintptr_t parent_window, bool *restart);
// Sets the reinstall flag of a detached device; 1 when it was marked, else 0.
int mark_for_reinstall(device_list list, const device_entry *device);

#endif
