#include "fake_platform.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "driver/inf.h"
#include "driver/platform.h"
#include "driver/platform_linux.h"

fake_system fake;

static void fake_release(system_release *out)
{
    *out = fake.release;
}

static bool fake_temp_folder(char *out, size_t size)
{
    // The terminator needs room too: a 10-character folder name fits a buffer of 11 but not of 10.
    if (!fake.temp_ok || fake.temp_folder.size() + 1 > size)
        return false;
    memcpy(out, fake.temp_folder.c_str(), fake.temp_folder.size() + 1);
    return true;
}

static bool fake_copy(const char *path)
{
    // Recorded before the result is decided, so failed attempts count in copied as well.
    fake.copied.push_back(path);
    return std::find(fake.failing_paths.begin(), fake.failing_paths.end(), path) ==
           fake.failing_paths.end();
}

static unsigned long fake_last_error(void)
{
    return fake.error_code;
}

static size_t fake_error_text(unsigned long code, char *out, size_t size)
{
    // The size must be at least 1. Longer text is cut: a size of 10 takes 9 characters and the
    // terminator, and 9 is returned.
    size_t n = std::min(fake.error_text.size(), size - 1);
    memcpy(out, fake.error_text.data(), n);
    out[n] = '\0';
    return n;
}

static bool fake_update(uintptr_t parent, const char *id, const char *path, bool *restart)
{
    fake.update_parent = parent;
    fake.updates.push_back(std::string(id) + "|" + path);
    if (restart)
        fake.restart_asked++;
    if (restart && fake.update_result && fake.update_needs_restart)
        *restart = true;
    return fake.update_result;
}

static device_list fake_all_devices(void)
{
    if (!fake.devices_available)
        return nullptr;
    // The count goes up here and down in fake_free_list, so 0 after a run means that each opened
    // list was freed.
    fake.device_lists_open++;
    return &fake.devices;
}

static size_t index_of(const device_entry *device)
{
    // memcpy because opaque need not be aligned for a size_t.
    size_t index;
    memcpy(&index, device->opaque, sizeof index);
    return index;
}

static bool fake_device_at(device_list list, unsigned index, device_entry *device)
{
    // Returning false past the last device is what ends a caller's walk through the list.
    if (list != &fake.devices || index >= fake.devices.size())
        return false;
    size_t i = index;
    memcpy(device->opaque, &i, sizeof i);
    return true;
}

static bool fake_read_property(device_list list, const device_entry *device, device_property property,
                               property_type *type, void *out, size_t size)
{
    fake_device &d = fake.devices.at(index_of(device));
    if (property == DEVICE_CONFIG_FLAGS) {
        // The number must be asked for with its exact size, while the ID lists below only have to
        // fit.
        if (!d.flags_readable || size != sizeof d.flags)
            return false;
        memcpy(out, &d.flags, sizeof d.flags);
        *type = PROPERTY_NUMBER;
        return true;
    }
    // Any property other than the flags and the hardware IDs is answered with the compatible IDs.
    const std::string &ids = property == DEVICE_HARDWARE_IDS ? d.hardware_ids : d.compatible_ids;
    if (ids.size() > size)
        return false;
    memcpy(out, ids.data(), ids.size());
    *type = d.lists_are_multi ? PROPERTY_MULTI_STRING : PROPERTY_OTHER;
    return true;
}

static bool fake_write_flags(device_list list, const device_entry *device, uint32_t flags)
{
    fake_device &d = fake.devices.at(index_of(device));
    if (!d.flags_writable)
        return false;
    d.flags = flags;
    return true;
}

static bool fake_detached(const device_entry *device)
{
    return fake.devices.at(index_of(device)).detached;
}

static void fake_free_list(device_list list)
{
    fake.device_lists_open--;
}

std::string multi(std::initializer_list<const char *> ids)
{
    // Two IDs A and B become A, 0, B, 0, 0, five bytes in all. An empty list is a single 0.
    std::string list;
    for (const char *id : ids) {
        list += id;
        list += '\0';
    }
    list += '\0';
    return list;
}

driver_state driver;

void clear_driver_infs()
{
    for (int i = 0; i < driver.infs.count; i++)
        free(driver.infs.entry[i].path);
    driver.infs.count = 0;
}

void use_fake_platform(const std::string &store, const std::string &temp)
{
    fake = fake_system();
    fake.temp_folder = temp;
    set_inf_store_root(store.c_str());
    clear_driver_infs();
    // Starts from the native table so that entries not set below keep working. This also drops any
    // replacement a test made earlier.
    driver_platform = native_driver_platform;
    driver_platform.release = fake_release;
    driver_platform.temp_folder = fake_temp_folder;
    driver_platform.fallback_temp_folder = nullptr;
    driver_platform.copy_inf_to_store = fake_copy;
    driver_platform.last_error = fake_last_error;
    driver_platform.error_text = fake_error_text;
    driver_platform.update_driver = fake_update;
    driver_platform.all_devices = fake_all_devices;
    driver_platform.device_at = fake_device_at;
    driver_platform.read_property = fake_read_property;
    driver_platform.write_config_flags = fake_write_flags;
    driver_platform.device_detached = fake_detached;
    driver_platform.free_device_list = fake_free_list;
}

void use_native_platform()
{
    driver_platform = native_driver_platform;
    set_inf_store_root(nullptr);
}
