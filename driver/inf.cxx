#include "driver/inf.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "driver/platform.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "files/root.h"
#include "payload/writer.h"

/* ---- Local operations ---- */

// The catalogue's test for a driver INF: the exact, case-sensitive ending.
static bool is_inf_entry(const char *name)
{
    size_t len = strlen(name);
    return len >= 4 && memcmp(name + len - 4, ".inf", 4) == 0;
}

static int count_inf_entries(void)
{
    int count = 0;
    for (int i = 0; i < PAYLOAD_COUNT; i++)
        if (is_inf_entry(payload_names[i]))
            count++;
    return count;
}

/* ---- Public operations ---- */

int prepare_inf_copies(struct driver_inf_list *list)
{
    if (list->count > 0)
        return list->count;
    list->unwritten = 0;

    char folder[TEMP_FOLDER_SIZE];
    if (!driver_platform.temp_folder(folder, sizeof folder)) {
        if (!driver_platform.fallback_temp_folder) {
            // No folder that is safe to write to: nothing can be copied.
            list->unwritten = count_inf_entries();
            if (list->unwritten > 0)
                set_failure_message("No temporary folder for the driver files.");
            return 0;
        }
        snprintf(folder, sizeof folder, "%s", driver_platform.fallback_temp_folder);
    }

    // The temporary folder is opened once for every copy.
    struct root *root = NULL;
    if (open_writer_root(folder, ROOT_TO_WRITE_SCRATCH, &root) < 0) {
        list->unwritten = count_inf_entries();
        return 0;
    }
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        const char *name = payload_names[i];
        if (!is_inf_entry(name))
            continue;
        if (write_payload_entry(root, "", name, i) < 0) {
            list->unwritten++;
            continue;
        }
        size_t size = strlen(folder) + strlen(name) + 1 + 64;
        char *path = (char *)malloc(size);
        if (!path) {
            list->unwritten++;
            set_failure_message("Unable to allocate memory, %d bytes", (int)size);
            continue;
        }
        snprintf(path, size, "%s%s", folder, name);
        list->entry[list->count].path = path;
        list->entry[list->count].installed = 0;
        list->count++;
        if (list->count == DRIVER_INF_LIMIT)
            break;
    }
    root_close(root);
    return list->count;
}

// Keys are not part of the print: Signature="$CHICAGO$" followed by Class=Ports gives
// "$CHICAGO$Ports". As a line is taken with its terminator or not at all, length stays below
// capacity and the room passed on never reaches 0.
int read_version_fingerprint(const char *inf, char *out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    out[0] = '\0';
    size_t length = 0;
    inf_handle handle = driver_platform.open_inf(inf);
    if (!handle)
        return 0;
    inf_line_context line;
    bool more = driver_platform.first_line(handle, "Version", &line);
    while (more) {
        // A line that does not fit into what is left is left out.
        if (driver_platform.line_text(&line, handle, "Version", out + length, capacity - length))
            length += strlen(out + length);
        else
            out[length] = '\0';
        more = driver_platform.next_line(&line);
    }
    driver_platform.close_inf(handle);
    return (int)length;
}

bool inf_is_installed(const char *path)
{
    static char copy_print[FINGERPRINT_SIZE];
    static char system_print[FINGERPRINT_SIZE];
    int copy_length = read_version_fingerprint(path, copy_print, sizeof copy_print);
    // Without this, a copy that gives no text would equal any system INF that gives none either.
    if (copy_length <= 0)
        return false;

    size_t size = 0;
    // The first call asks for the size, the second one fills a buffer of that size.
    if (!driver_platform.inf_file_list(NULL, 0, &size) || size == 0)
        return false;
    char *names = (char *)malloc(size);
    if (!names)
        return false;
    if (!driver_platform.inf_file_list(names, size, NULL) || names[0] == '\0') {
        free(names);
        return false;
    }
    // The list's own last byte ends the walk even if its empty name is missing.
    names[size - 1] = '\0';
    bool found = false;
    for (size_t at = 0; at < size && names[at]; at += strlen(names + at) + 1) {
        int length = read_version_fingerprint(names + at, system_print, sizeof system_print);
        // The lengths are compared first, so a print that merely begins like the other is no
        // match.
        if (length == copy_length && memcmp(copy_print, system_print, (size_t)length) == 0) {
            found = true;
            break;
        }
    }
    free(names);
    return found;
}

int count_infs_needing_install(struct driver_inf_list *list)
{
    int needing = 0;
    for (int i = 0; i < list->count; i++) {
        if (inf_is_installed(list->entry[i].path)) {
            list->entry[i].installed = 1;
        } else {
            list->entry[i].installed = 0;
            needing++;
        }
    }
    return needing;
}

int for_each_hardware_id(const char *path, hardware_id_consumer consumer, void *data)
{
    static const char prefix[] = "DriverInstall,";
    const size_t prefix_len = sizeof prefix - 1;
    static char text[FINGERPRINT_SIZE];
    inf_handle handle = driver_platform.open_inf(path);
    if (!handle)
        return 0;
    int sum = 0;
    inf_line_context line;
    bool more = driver_platform.first_line(handle, "DeviceList", &line);
    while (more) {
        if (driver_platform.line_text(&line, handle, "DeviceList", text, sizeof text) &&
            strncmp(text, prefix, prefix_len) == 0 && text[prefix_len] != '\0')
            sum += consumer(path, text + prefix_len, data);
        more = driver_platform.next_line(&line);
    }
    driver_platform.close_inf(handle);
    return sum;
}
