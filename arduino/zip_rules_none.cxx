// The logic-only build has no zip library: an archive line cannot be
// checked there, so it fails like an archive that does not open.
#include "arduino/zip_rules.h"

struct zip *open_checked_archive(FILE *stream)
{
    if (stream)
        fclose(stream);
    return NULL;
}

void close_checked_archive(struct zip *archive)
{
}

bool zip_member_matches(struct zip *archive, char *buffer, const char *member, size_t member_length, uint64_t n1,
                        uint64_t n2, uint64_t n3, uint64_t n4)
{
    return false;
}

bool zip_archive_opens(const unsigned char *bytes, size_t size)
{
    return false;
}
