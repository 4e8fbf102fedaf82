// The logic-only build has no zip library: an archive line cannot be
// checked there, so it fails like an archive that does not open.
#include "arduino/zip_rules.h"

bool zip_archive_opens(const unsigned char *bytes, size_t size)
{
    return false;
}

bool zip_member_matches(const unsigned char *bytes, size_t size, char *buffer, const char *member,
                        size_t member_length, uint64_t n1, uint64_t n2, uint64_t n3, uint64_t n4)
{
    return false;
}
