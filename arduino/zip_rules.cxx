#include "arduino/zip_rules.h"

#include <string.h>
#include <zip.h>

#include "arduino/recognise.h"

// Opens the archive in memory read-only with the consistency check; NULL
// when it is no zip archive. The bytes stay the caller's.
static zip_t *open_checked(const unsigned char *bytes, size_t size)
{
    // An empty file is no archive, as the zip library's file sources judge it.
    if (size == 0)
        return NULL;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes, size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : NULL;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

bool zip_archive_opens(const unsigned char *bytes, size_t size)
{
    zip_t *archive = open_checked(bytes, size);
    if (!archive)
        return false;
    // Opened only to look: nothing is written back.
    zip_discard(archive);
    return true;
}

// Checksum of the member's bytes read in pieces into buffer; false on a read error.
static bool member_checksum(zip_t *archive, zip_uint64_t index, zip_uint64_t size, char *buffer,
                            uint32_t *checksum)
{
    zip_file_t *member = zip_fopen_index(archive, index, 0);
    if (!member)
        return false;
    uint32_t state = 0;
    zip_uint64_t done = 0;
    while (done < size) {
        const zip_uint64_t piece = RULES_BUFFER_SIZE;
        zip_uint64_t want = size - done < piece ? size - done : piece;
        zip_int64_t got = zip_fread(member, buffer, want);
        if (got < 0) {
            zip_fclose(member);
            return false;
        }
        if (got == 0)
            break;
        state = cksum_update(state, (const unsigned char *)buffer, (size_t)got);
        done += (zip_uint64_t)got;
    }
    *checksum = cksum_finish(state, size);
    zip_fclose(member);
    return true;
}

bool zip_member_matches(const unsigned char *bytes, size_t size, char *buffer, const char *member,
                        size_t member_length, uint64_t n1, uint64_t n2, uint64_t n3, uint64_t n4)
{
    // A name cut short could find another member, so one that does not fit (or
    // holds a NUL) fails.
    if (member_length >= RULES_BUFFER_SIZE || memchr(member, '\0', member_length))
        return false;
    zip_t *archive = open_checked(bytes, size);
    if (!archive)
        return false;
    memcpy(buffer, member, member_length);
    buffer[member_length] = '\0';
    zip_int64_t index = zip_name_locate(archive, buffer, 0);
    zip_stat_t st;
    bool passes = false;
    if (index >= 0 && zip_stat_index(archive, (zip_uint64_t)index, 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && (st.size == n2 || st.size == n4)) {
        uint32_t checksum;
        if (member_checksum(archive, (zip_uint64_t)index, st.size, buffer, &checksum))
            passes = checksum == n1 || checksum == n3;
    }
    zip_discard(archive);
    return passes;
}
