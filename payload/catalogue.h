// The payload catalogue: every file the installer carries, compiled in.
#ifndef ZW_PAYLOAD_CATALOGUE_H
#define ZW_PAYLOAD_CATALOGUE_H

#include <stdint.h>

// Defined by the generated catalogue object that the program links.
extern const int PAYLOAD_COUNT;
extern const char *const payload_names[];
extern const uint32_t payload_sizes[];
extern const unsigned char *const payload_data[];

// Index of the entry whose name equals name byte for byte, or -1.
int find_payload_entry(const char *name);

#endif
