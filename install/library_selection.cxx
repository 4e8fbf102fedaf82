/*
 * Builds a list of the optional libraries from the catalogue's entry names and turns names, ticked
 * or typed, into flags in the caller's library_selection. The list is static and made by the first
 * function that needs it. A library's position in that list is also its index in the selected
 * array, so a selection holds no names and means something only beside the list.
 */
#include "install/library_selection.h"

#include <stdio.h>
#include <string.h>

#include "payload/catalogue.h"
#include "base/message.h"

/* ---- Local operations ---- */

// The optional libraries in catalogue order, each by the index of its first
// entry; made on first use from the catalogue, which never changes.
static int first_entry[MAX_OPTIONAL_LIBRARIES];
// -1 means that the list is not made yet. 0 is a finished list for a catalogue without optional
// libraries.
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
        // Searches from the end, because the library of the file just before is usually the last
        // one listed.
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
        // The lengths are compared as well as the characters, since name may run on into the rest
        // of a comma-separated list and has no end of its own.
        if (optional_library_name(payload_names[first_entry[k]], listed) == length &&
            memcmp(listed, name, length) == 0)
            return k;
    }
    return -1;
}

static void select_every_library(struct library_selection *selection, bool value)
{
    list_libraries();
    for (int k = 0; k < library_count; k++)
        selection->selected[k] = value;
}

/* ---- Public operations ---- */

size_t optional_library_name(const char *entry, char (&name)[256])
{
    name[0] = '\0';
    const size_t prefix_length = sizeof optional_library_prefix - 1;
    if (strncmp(entry, optional_library_prefix, prefix_length) != 0)
        return 0;
    const char *rest = entry + prefix_length;
    // Pictures and descriptions sit beside the folders, not in them.
    const char *slash = strchr(rest, '/');
    if (!slash)
        return 0;
    // "libraries/Servo/src/Servo.cpp" gives "Servo" and 5, while "libraries/Servo.png" has no
    // slash after the prefix and was turned away above.
    size_t length = (size_t)(slash - rest);
    if (length == 0 || length >= sizeof name)
        return 0;
    snprintf(name, sizeof name, "%.*s", (int)length, rest);
    return length;
}

void select_no_libraries(struct library_selection *selection)
{
    select_every_library(selection, false);
}

void select_all_libraries(struct library_selection *selection)
{
    select_every_library(selection, true);
}

void select_library(struct library_selection *selection, const char *name, bool value)
{
    int k = library_index(name, strlen(name));
    if (k >= 0)
        selection->selected[k] = value;
}

int select_libraries(struct library_selection *selection, const char *names)
{
    if (strcmp(names, all_libraries_word) == 0) {
        select_all_libraries(selection);
        return 0;
    }
    if (strcmp(names, no_libraries_word) == 0) {
        select_no_libraries(selection);
        return 0;
    }
    // Every name is checked before the selection changes.
    for (int pass = 0; pass < 2; pass++) {
        // The first pass has found each name by now, so clearing the old selection here cannot be
        // followed by an unknown name.
        if (pass == 1)
            select_no_libraries(selection);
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
                selection->selected[k] = true;
            if (!end)
                break;
            // Leaves at on the comma, which the loop's at++ steps over. "Servo," therefore ends in
            // an empty name and is refused.
            at = end;
        }
    }
    return 0;
}

bool library_selected(const struct library_selection *selection, const char *name)
{
    int k = library_index(name, strlen(name));
    return k >= 0 && selection->selected[k];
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
        // Once out is full, snprintf gets a size of 0 and only counts. With size 8, "Servo, Wire"
        // is cut to "Servo, " and the result is still 11.
        int n = snprintf(out + (length < size ? length : size), length < size ? size - length : 0, "%s%s",
                         k > 0 ? ", " : "", name);
        length += n > 0 ? (size_t)n : 0;
    }
    return length;
}
