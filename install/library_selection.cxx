#include "install/library_selection.h"

#include <stdio.h>
#include <string.h>

#include "install/rules.h"
#include "payload/catalogue.h"
#include "base/message.h"

/* ---- Local operations ---- */

// The optional libraries in catalogue order, each by the index of its first
// entry, with whether it is selected; made on first use from the catalogue.
static int first_entry[MAX_OPTIONAL_LIBRARIES];
static bool selected[MAX_OPTIONAL_LIBRARIES];
static int library_count = -1;

static void list_libraries(void)
{
    if (library_count >= 0)
        return;
    library_count = 0;
    char name[256], other[256];
    for (int i = 0; i < PAYLOAD_COUNT && library_count < MAX_OPTIONAL_LIBRARIES; i++) {
        size_t length = optional_library_name(payload_names[i], name);
        if (length == 0)
            continue;
        // A library's files follow each other, but the catalogue may say otherwise.
        bool listed = false;
        for (int k = library_count - 1; k >= 0 && !listed; k--)
            listed = optional_library_name(payload_names[first_entry[k]], other) == length &&
                     memcmp(other, name, length) == 0;
        if (!listed)
            first_entry[library_count++] = i;
    }
}

// The position of the library of that name (length characters), or -1.
static int library_index(const char *name, size_t length)
{
    list_libraries();
    char listed[256];
    for (int k = 0; k < library_count; k++) {
        if (optional_library_name(payload_names[first_entry[k]], listed) == length &&
            memcmp(listed, name, length) == 0)
            return k;
    }
    return -1;
}

static void select_every_library(bool value)
{
    list_libraries();
    for (int k = 0; k < library_count; k++)
        selected[k] = value;
}

/* ---- Public operations ---- */

void select_no_libraries(void)
{
    select_every_library(false);
}

void select_all_libraries(void)
{
    select_every_library(true);
}

void select_library(const char *name, bool value)
{
    int k = library_index(name, strlen(name));
    if (k >= 0)
        selected[k] = value;
}

int select_libraries(const char *names)
{
    if (strcmp(names, "all") == 0) {
        select_all_libraries();
        return 0;
    }
    if (strcmp(names, "none") == 0) {
        select_no_libraries();
        return 0;
    }
    // Every name is checked before the selection changes.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1)
            select_no_libraries();
        for (const char *at = names;; at++) {
            const char *end = strchr(at, ',');
            size_t length = end ? (size_t)(end - at) : strlen(at);
            if (length == 0) {
                set_failure_message("An empty library name in \"%s\".", names);
                return -1;
            }
            int k = library_index(at, length);
            if (k < 0) {
                set_failure_message("There is no library \"%.*s\".", (int)length, at);
                return -1;
            }
            if (pass == 1)
                selected[k] = true;
            if (!end)
                break;
            at = end;
        }
    }
    return 0;
}

bool library_selected(const char *name)
{
    int k = library_index(name, strlen(name));
    return k >= 0 && selected[k];
}

size_t library_names(char *out, size_t size)
{
    list_libraries();
    size_t length = 0;
    if (size > 0)
        out[0] = '\0';
    char name[256];
    for (int k = 0; k < library_count; k++) {
        optional_library_name(payload_names[first_entry[k]], name);
        int n = snprintf(out + (length < size ? length : size), length < size ? size - length : 0, "%s%s",
                         k > 0 ? ", " : "", name);
        length += n > 0 ? (size_t)n : 0;
    }
    return length;
}
