/*
 * Finds where a kind of file belongs for a recognised release and writes payload entries there. A
 * lookup picks the payload entry named after the release's tag, searches its raw bytes for the key
 * and takes the quoted text that follows. The install functions go through required_location,
 * which copies that text out of the shared field and turns a missing key into a failure message,
 * before write_payload_entry gets it as the subfolder.
 */
#include "arduino/location.h"

#include <stdio.h>
#include <string.h>

#include "arduino/recognise.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "payload/writer.h"

static char location_value[256];

static const char map_suffix[] = "/WINDOWS/locations.txt";

static int find_location_map(const char *tag, size_t tag_length)
{
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        const char *name = payload_names[i];
        // The rest of the name must be exactly the suffix, so tag "1.0" does not pick
        // "1.0-rc1/WINDOWS/locations.txt". The strncmp comes first because it shows the name is
        // long enough to be read at tag_length.
        if (strncmp(name, tag, tag_length) == 0 && strcmp(name + tag_length, map_suffix) == 0)
            return i;
    }
    return -1;
}

static bool is_map_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char *location_lookup(const struct arduino_release *release, const char *key)
{
    if (!release || release->length <= 0 || !key || !key[0])
        return NULL;
    int map = find_location_map(release->tag, (size_t)release->length);
    if (map < 0)
        return NULL;
    const unsigned char *bytes = payload_data[map];
    size_t size = payload_sizes[map];
    size_t key_length = strlen(key);
    // The first occurrence anywhere, with at least one byte after it.
    size_t at = size;
    // The test key_length < size comes first, as the subtraction would wrap for a key longer than
    // the map.
    for (size_t i = 0; key_length < size && i < size - key_length; i++) {
        if (memcmp(bytes + i, key, key_length) == 0) {
            at = i;
            break;
        }
    }
    if (at == size)
        return NULL;
    size_t pos = at + key_length;
    while (pos < size && is_map_space(bytes[pos]))
        pos++;
    // Only white space may stand between key and value; anything else before the quote makes the
    // lookup fail.
    if (pos >= size || bytes[pos] != '"')
        return NULL;
    pos++;
    size_t length = 0;
    // The value ends at the closing quote, at the end of the map or after 255 bytes, whichever
    // comes first, and has no escapes.
    while (pos < size && bytes[pos] != '"' && length < sizeof location_value - 1)
        location_value[length++] = (char)bytes[pos++];
    location_value[length] = '\0';
    return location_value;
}

int required_location(const struct arduino_release *release, const char *key, char (&out)[256])
{
    const char *value = location_lookup(release, key);
    if (!value) {
        set_failure_message("No location for \"%s\" in this Arduino release.", key);
        return -1;
    }
    // Both arrays hold 256 bytes, so nothing is cut, and the caller's copy outlasts later lookups.
    snprintf(out, sizeof out, "%s", value);
    return 0;
}

int install_under_location(const struct arduino_release *release, const char *key, struct root *folder,
                           const char *relpath, int index)
{
    char subdir[256];
    if (required_location(release, key, subdir) < 0)
        return -1;
    return write_payload_entry(folder, subdir, relpath, index);
}

int install_under_examples(const struct arduino_release *release, struct root *folder, const char *relpath,
                           int index)
{
    return install_under_location(release, "EXAMPLES_SUBDIR", folder, relpath, index);
}

int install_under_libraries(const struct arduino_release *release, struct root *folder, const char *relpath,
                            int index)
{
    return install_under_location(release, "LIBRARY_SUBDIR", folder, relpath, index);
}
