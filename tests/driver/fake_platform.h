// A fake system for the driver logic: INF files are read by our real reader
// from a test's store folder, while the temporary folder, the copy into the
// store and the devices are the test's own.
#ifndef ZW_TEST_FAKE_PLATFORM_H
#define ZW_TEST_FAKE_PLATFORM_H

#include <stdint.h>

#include "driver/driver_steps.h"
#include "driver/platform.h"

#include <initializer_list>
#include <string>
#include <vector>

struct fake_device {
    std::string hardware_ids;    // multi-string, see multi()
    std::string compatible_ids;  // multi-string
    bool detached = false;
    bool flags_readable = true;
    bool flags_writable = true;
    uint32_t flags = 0;
    bool lists_are_multi = true;  // false: the ID lists come as another type
};

struct fake_system {
    // Not Windows (the Linux build's route) unless a test says otherwise.
    system_release release = {};

    bool temp_ok = true;
    std::string temp_folder;

    std::vector<std::string> copied;         // every path given to the copy, in order
    std::vector<std::string> failing_paths;  // copies of these fail
    unsigned long error_code = 0;
    std::string error_text;

    bool update_result = false;
    bool update_needs_restart = false;  // a successful update asks for a restart
    int restart_asked = 0;              // updates whose caller asked to be told of a restart
    std::vector<std::string> updates;  // "hardware ID|INF path" per plug-and-play update
    uintptr_t update_parent = 0;
    bool devices_available = true;
    std::vector<fake_device> devices;
    int device_lists_open = 0;
};

extern fake_system fake;

// The driver state of the test that runs, as the driver page and the
// unattended install each keep one: its INF copies and what the check found.
extern driver_state driver;

// A multi-string list: each ID terminated, then one more terminator.
std::string multi(std::initializer_list<const char *> ids);
// Puts the fake in place: system INFs come from store, the temporary folder
// is temp. Clears the fake's record and the driver INF list.
void use_fake_platform(const std::string &store, const std::string &temp);
void use_native_platform();
// Empties the driver INF list of the test's state, as at the start of a run.
void clear_driver_infs();

#endif
