#include "arduino/zip_rules.h"

#include <stdlib.h>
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

// The archive's file read through a window of its bytes: the consistency
// check reads every member's local header in turn, and through the C
// library's small buffer that is a seek and a read for each.
enum { WINDOW_SIZE = 256 * 1024 };

struct windowed_file {
    FILE *stream;
    zip_uint64_t size, position;
    zip_uint64_t window_start, window_length;
    unsigned char *window;
    zip_error_t error;
};

static zip_int64_t window_failure(struct windowed_file *f, int code)
{
    zip_error_set(&f->error, code, 0);
    return -1;
}

// Copies up to length bytes at the position into data, moving the window as needed.
static zip_int64_t read_windowed(struct windowed_file *f, void *data, zip_uint64_t length)
{
    zip_uint64_t done = 0;
    while (done < length && f->position < f->size) {
        if (f->position < f->window_start || f->position >= f->window_start + f->window_length) {
            if (fseek(f->stream, (long)f->position, SEEK_SET) != 0)
                return window_failure(f, ZIP_ER_SEEK);
            size_t got = fread(f->window, 1, WINDOW_SIZE, f->stream);
            if (got == 0)
                return window_failure(f, ZIP_ER_READ);
            f->window_start = f->position;
            f->window_length = got;
        }
        zip_uint64_t at = f->position - f->window_start;
        zip_uint64_t take = f->window_length - at;
        if (take > length - done)
            take = length - done;
        memcpy((unsigned char *)data + done, f->window + at, (size_t)take);
        done += take;
        f->position += take;
    }
    return (zip_int64_t)done;
}

static zip_int64_t windowed_callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    struct windowed_file *f = (struct windowed_file *)state;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        f->position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return read_windowed(f, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &f->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = f->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        fclose(f->stream);
        free(f->window);
        zip_error_fini(&f->error);
        free(f);
        return 0;
    case ZIP_SOURCE_SEEK: {
        zip_int64_t offset = zip_source_seek_compute_offset(f->position, f->size, data, length, &f->error);
        if (offset < 0)
            return -1;
        f->position = (zip_uint64_t)offset;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return (zip_int64_t)f->position;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        return window_failure(f, ZIP_ER_OPNOTSUPP);
    }
}

zip_t *open_checked_archive(FILE *stream)
{
    if (!stream)
        return NULL;
    struct windowed_file *f = (struct windowed_file *)calloc(1, sizeof *f);
    long size = -1;
    if (f && fseek(stream, 0, SEEK_END) == 0)
        size = ftell(stream);
    // An empty file is no archive, as the zip library's file sources judge it.
    if (f)
        f->window = size > 0 ? (unsigned char *)malloc(WINDOW_SIZE) : NULL;
    if (!f || !f->window) {
        fclose(stream);
        free(f);
        return NULL;
    }
    f->stream = stream;
    f->size = (zip_uint64_t)size;
    zip_error_init(&f->error);
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the window and the stream from here on.
    zip_source_t *source = zip_source_function_create(windowed_callback, f, &error);
    if (!source) {
        windowed_callback(f, NULL, 0, ZIP_SOURCE_FREE);
        zip_error_fini(&error);
        return NULL;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

void close_checked_archive(zip_t *archive)
{
    // Opened only to look: nothing is written back.
    if (archive)
        zip_discard(archive);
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

bool zip_member_matches(zip_t *archive, char *buffer, const char *member, size_t member_length, uint64_t n1,
                        uint64_t n2, uint64_t n3, uint64_t n4)
{
    // A name cut short could find another member, so one that does not fit (or
    // holds a NUL) fails.
    if (member_length >= RULES_BUFFER_SIZE || memchr(member, '\0', member_length))
        return false;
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
    return passes;
}
