/*
 * Scans the names in index order, so the first duplicate wins; null gives -1.
 */
#include "payload/catalogue.h"

#include <string.h>

int find_payload_entry(const char *name)
{
    if (!name)
        return -1;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        if (strcmp(payload_names[i], name) == 0)
            return i;
    }
    return -1;
}
