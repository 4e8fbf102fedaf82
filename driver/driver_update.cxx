#include "driver/driver_update.h"

#include <stdio.h>
#include <string.h>

#include "driver/inf.h"
#include "base/message.h"

/* ---- Local operations ---- */

// Reads an ID list property; false unless it is a multi-string list. The
// buffer is cleared first and its two bytes after the read area stay zero, so
// a list the system left unterminated ends with its own bytes, never running
// on into an earlier device's list or past the buffer.
static bool read_id_list(device_list list, const device_entry *device, device_property property,
                         char (&ids)[ID_LIST_SIZE + 2])
{
    property_type type = PROPERTY_OTHER;
    memset(ids, 0, ID_LIST_SIZE + 2);
    if (!driver_platform.read_property(list, device, property, &type, ids, ID_LIST_SIZE))
        return false;
    return type == PROPERTY_MULTI_STRING;
}

// What an update of the devices of an INF's hardware IDs takes.
struct device_update {
    uintptr_t parent_window;
    bool *restart;
};

// update_devices_for_id as an INF's hardware IDs are handed on, data a device_update.
static int update_for_id(const char *inf_path, const char *hardware_id, void *data)
{
    const struct device_update *update = (const struct device_update *)data;
    return update_devices_for_id(inf_path, hardware_id, update->parent_window, update->restart);
}

/* ---- Public operations ---- */

int mark_for_reinstall(device_list list, const device_entry *device)
{
    // Attached devices are served by the plug-and-play update.
    if (!driver_platform.device_detached(device))
        return 0;
    uint32_t flags = 0;
    property_type type = PROPERTY_OTHER;
    if (!driver_platform.read_property(list, device, DEVICE_CONFIG_FLAGS, &type, &flags, sizeof flags))
        return 0;
    flags |= CONFIGFLAG_REINSTALL;
    return driver_platform.write_config_flags(list, device, flags) ? 1 : 0;
}

int update_devices_for_id(const char *inf_path, const char *hardware_id, uintptr_t parent_window, bool *restart)
{
    static char ids[ID_LIST_SIZE + 2];
    int count = driver_platform.update_driver(parent_window, hardware_id, inf_path, restart) ? 1 : 0;
    device_list list = driver_platform.all_devices();
    if (!list)
        return count;
    device_entry device;
    for (unsigned index = 0; driver_platform.device_at(list, index, &device); index++) {
        // Both lists are looked at, so a device holding the ID in each counts twice.
        if (read_id_list(list, &device, DEVICE_HARDWARE_IDS, ids) && id_list_contains(ids, hardware_id))
            count += mark_for_reinstall(list, &device);
        if (read_id_list(list, &device, DEVICE_COMPATIBLE_IDS, ids) && id_list_contains(ids, hardware_id))
            count += mark_for_reinstall(list, &device);
    }
    driver_platform.free_device_list(list);
    return count;
}

int install_driver_infs(struct driver_inf_list *list, uintptr_t parent_window, bool *restart)
{
    for (int i = 0; i < list->count; i++) {
        struct driver_inf &inf = list->entry[i];
        if (inf.installed)
            continue;
        if (!driver_platform.copy_inf_to_store(inf.path)) {
            unsigned long code = driver_platform.last_error();
            char text[ERROR_TEXT_SIZE];
            size_t length = driver_platform.error_text(code, text, sizeof text);
            text[length < sizeof text ? length : sizeof text - 1] = '\0';
            char failure[INSTALL_FAILURE_SIZE];
            snprintf(failure, sizeof failure,
                     "Driver Installation Failed.\nAn error occurred while installing an INF file:\n%s\n"
                     "Windows error: %08X = \"%s\"",
                     inf.path, (unsigned)code, text);
            // As an argument, so that a percent sign in a path stays as it is.
            set_failure_message("%s", failure);
            return -1;
        }
        inf.installed = 1;
        struct device_update update = {parent_window, restart};
        for_each_hardware_id(inf.path, update_for_id, &update);
    }
    return 0;
}

int update_installed_infs(const struct driver_inf_list *list, uintptr_t parent_window, bool *restart)
{
    struct device_update update = {parent_window, restart};
    int count = 0;
    for (int i = 0; i < list->count; i++)
        if (list->entry[i].installed)
            count += for_each_hardware_id(list->entry[i].path, update_for_id, &update);
    return count;
}
