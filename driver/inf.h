// The driver INF copies in the temporary folder, the test whether the system
// already holds an equal INF, and the hardware IDs an INF declares.
#ifndef ZW_DRIVER_INF_H
#define ZW_DRIVER_INF_H

#include <stddef.h>

enum {
    DRIVER_INF_LIMIT = 250,  // filling stops at this many copies
    DRIVER_INF_ROOM = 256,
    FINGERPRINT_SIZE = 8192,
    TEMP_FOLDER_SIZE = 1024,
};

struct driver_inf {
    char *path;     // temporary folder + entry name; kept until the program ends
    int installed;  // 1 once an equal INF is known to be in the system store
};

// The INF copies of one run, which its caller owns: filled at most once, in
// catalogue order; never shrinks.
struct driver_inf_list {
    int count;
    struct driver_inf entry[DRIVER_INF_ROOM];
    // How many ".inf" entries the last prepare_inf_copies could not write;
    // the message buffer holds the reason of the last one.
    int unwritten;
};

// Writes every ".inf" entry of the catalogue into the temporary folder and
// lists it; returns the count. Does nothing once the list holds entries.
int prepare_inf_copies(struct driver_inf_list *list);
// The [Version] line texts run together into out; their length, 0 when the
// INF cannot be opened or no line could be read.
int read_version_fingerprint(const char *inf, char *out, size_t capacity);
// True when a system INF has an equal Version fingerprint.
bool inf_is_installed(const char *path);
// Sets every entry's installed mark; returns how many are not installed.
int count_infs_needing_install(struct driver_inf_list *list);

typedef int (*hardware_id_consumer)(const char *inf_path, const char *hardware_id, void *data);
// Hands each hardware ID of the INF's [DeviceList] to consumer with data; the
// sum of its results, 0 when the INF cannot be opened.
int for_each_hardware_id(const char *path, hardware_id_consumer consumer, void *data);

#endif
