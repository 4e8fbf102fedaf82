// The system services the driver logic needs: reading INF files, the system
// INF store, the temporary folder, and the devices the system knows. One
// table of calls, so that a test can put a fake system in its place.
#ifndef ZW_DRIVER_PLATFORM_H
#define ZW_DRIVER_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// An open INF file; NULL stands for none.
typedef void *inf_handle;
// A list of devices; NULL stands for none.
typedef void *device_list;

// Where a walk through one INF section stands. Its content belongs to the
// platform that filled it.
struct inf_line_context {
    alignas(8) unsigned char opaque[32];
};

// One device of a device list, as the platform describes it.
struct device_entry {
    alignas(8) unsigned char opaque[48];
};

// The system that the installer runs on, as far as its driver goes.
struct system_release {
    // False for a system other than Windows (the Linux build).
    bool windows;
    // Windows' own version, whatever the program's manifest says; 0 when unknown.
    unsigned long major, minor, build;
    // 64-bit Windows, also under a 32-bit program.
    bool windows_64_bit;
};

enum device_property { DEVICE_HARDWARE_IDS, DEVICE_COMPATIBLE_IDS, DEVICE_CONFIG_FLAGS };
// The kind of value a device property holds.
enum property_type { PROPERTY_OTHER, PROPERTY_MULTI_STRING, PROPERTY_NUMBER };

struct driver_platform {
    // What the system is.
    void (*release)(struct system_release *out);

    // The user's temporary folder ending in a separator; false when there is
    // none or it does not fit.
    bool (*temp_folder)(char *out, size_t size);
    // The folder to use instead, or NULL where no folder is safe to use.
    const char *fallback_temp_folder;

    // Opens a Windows-4-style INF by path, or by bare name from the system
    // INF store; NULL on failure.
    inf_handle (*open_inf)(const char *path_or_name);
    // The first line of a section; false when it is missing or empty.
    bool (*first_line)(inf_handle inf, const char *section, inf_line_context *line);
    // Moves to the next line of the same section; false after the last.
    bool (*next_line)(inf_line_context *line);
    // The line's fields after its key, joined by commas; false when the text
    // and its terminator do not fit into size bytes.
    bool (*line_text)(inf_line_context *line, inf_handle inf, const char *section, char *out,
                      size_t size);
    void (*close_inf)(inf_handle inf);
    // Names of the system's Windows-4-style INF files, each terminated, the
    // list ending with an empty name. With no buffer it gives the size needed.
    bool (*inf_file_list)(char *out, size_t size, size_t *required);

    // Copies an INF into the system store; on false last_error tells why.
    bool (*copy_inf_to_store)(const char *path);
    unsigned long (*last_error)(void);
    // The system's text for an error code exactly as given; its length, 0
    // when there is none.
    size_t (*error_text)(unsigned long code, char *out, size_t size);

    // Updates the driver of the attached devices with the hardware ID from
    // the INF; parent is the native window for the system's dialogs. When
    // the system needs a restart to finish, it sets *restart (and leaves it
    // as it was otherwise); without restart (NULL) it asks the user itself.
    bool (*update_driver)(uintptr_t parent, const char *hardware_id, const char *inf_path, bool *restart);
    // Every device the system knows, attached or not.
    device_list (*all_devices)(void);
    bool (*device_at)(device_list list, unsigned index, device_entry *device);
    bool (*read_property)(device_list list, const device_entry *device, device_property property,
                          property_type *type, void *out, size_t size);
    bool (*write_config_flags)(device_list list, const device_entry *device, uint32_t flags);
    // True only when the system knows the device but it is not attached.
    bool (*device_detached)(const device_entry *device);
    void (*free_device_list)(device_list list);
};

// The calls in use; starts as the native ones.
extern struct driver_platform driver_platform;
// The native calls of this build, for a test to restore.
extern const struct driver_platform native_driver_platform;

#endif
