#include "arduino/zip_rules.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <zlib.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "arduino/recognise.h"
#include "arduino/zip_records.h"

/* ---- The archive's bytes ---- */

// The archive's file is read through a window of its bytes, which holds the
// longest local header there is (30 bytes and two of 65535). The
// consistency check reads every member's local header, one after the
// other, each from the window where it holds it, else in a read of
// HEADER_READ bytes from the header on (or more where it is longer): an
// archive of small members then takes one read for dozens of headers, which
// under other disk work costs a fifth less than a small read for each, and
// one of large members reads no more than that per header. A member's data
// is read in windows.
enum { WINDOW_SIZE = 256 * 1024, HEADER_READ = 64 * 1024 };

struct archive_source {
    FILE *stream;                // NULL: the archive is in memory
    const unsigned char *bytes;  // in memory
    uint64_t size;
    unsigned char *window;
    uint64_t window_start;
    size_t window_length;
};

// The length bytes at offset (length at most WINDOW_SIZE), read from there
// on in a read of read bytes at most where the window does not hold them;
// NULL when the file holds fewer there, or does not read.
static const unsigned char *view(struct archive_source *s, uint64_t offset, size_t length, size_t read)
{
    if (offset > s->size || length > s->size - offset || length > WINDOW_SIZE)
        return NULL;
    if (!s->stream)
        return s->bytes + offset;
    if (offset >= s->window_start && offset + length <= s->window_start + s->window_length)
        return s->window + (offset - s->window_start);
    size_t want = read < length ? length : read < WINDOW_SIZE ? read : (size_t)WINDOW_SIZE;
    if (want > s->size - offset)
        want = (size_t)(s->size - offset);
    s->window_length = 0;
#if defined(_WIN32)
    if (offset > (uint64_t)LONG_MAX || fseek(s->stream, (long)offset, SEEK_SET) != 0)
        return NULL;
    size_t got = fread(s->window, 1, want, s->stream);
#else
    // One call, at the offset, past the C library's buffer.
    ssize_t n = pread(fileno(s->stream), s->window, want, (off_t)offset);
    size_t got = n > 0 ? (size_t)n : 0;
#endif
    s->window_start = offset;
    s->window_length = got;
    return got >= length ? s->window : NULL;
}

/* ---- The consistency check ---- */

struct member {
    struct zip_central central;
    uint64_t data;  // where its data begins
};

struct checked_archive {
    struct archive_source source;
    unsigned char *directory;  // read whole (owned), or in the archive's memory
    bool owns_directory;
    struct member *members;
    unsigned count;
};

static void free_archive(struct checked_archive *a)
{
    if (!a)
        return;
    if (a->source.stream)
        fclose(a->source.stream);
    free(a->source.window);
    if (a->owns_directory)
        free(a->directory);
    free(a->members);
    free(a);
}

static int by_local_offset(const void *a, const void *b)
{
    uint32_t x = (*(const struct member *const *)a)->central.local;
    uint32_t y = (*(const struct member *const *)b)->central.local;
    return x < y ? -1 : x > y;
}

// Reads the end record and the central directory of a->source, and checks
// every member's local header against its central record, in the order the
// local records lie, so that the window moves one way only.
static bool check_archive(struct checked_archive *a)
{
    struct archive_source *s = &a->source;
    // An empty file is no archive.
    if (s->size == 0)
        return false;
    size_t tail_size = s->size < ZIP_END_SEARCH ? (size_t)s->size : (size_t)ZIP_END_SEARCH;
    const unsigned char *tail = view(s, s->size - tail_size, tail_size, tail_size);
    struct zip_end end;
    if (!tail || !zip_find_end(tail, tail_size, s->size, &end))
        return false;
    if (s->stream) {
        a->directory = (unsigned char *)malloc(end.directory_size + 1);
        a->owns_directory = true;
        if (!a->directory || fseek(s->stream, (long)end.directory, SEEK_SET) != 0 ||
            fread(a->directory, 1, end.directory_size, s->stream) != end.directory_size)
            return false;
        s->window_length = 0;
    } else {
        a->directory = (unsigned char *)s->bytes + end.directory;
    }
    a->members = (struct member *)malloc((end.entries + 1) * sizeof *a->members);
    struct member **order = (struct member **)malloc((end.entries + 1) * sizeof *order);
    bool good = a->members && order;
    size_t at = 0;
    for (unsigned i = 0; good && i < end.entries; i++) {
        good = zip_read_central(a->directory + at, end.directory_size - at, &a->members[i].central);
        at += good ? a->members[i].central.length : 0;
        order[i] = &a->members[i];
    }
    good = good && at == end.directory_size;
    if (good)
        qsort(order, end.entries, sizeof *order, by_local_offset);
    for (unsigned i = 0; good && i < end.entries; i++) {
        struct member *m = order[i];
        const unsigned char *header = view(s, m->central.local, ZIP_LOCAL_HEADER, HEADER_READ);
        size_t length = header ? ZIP_LOCAL_HEADER + zip_get16(header + 26) + zip_get16(header + 28) : 0;
        header = header ? view(s, m->central.local, length, HEADER_READ) : NULL;
        good = header && zip_local_agrees(header, length, &m->central) == length &&
               (uint64_t)m->central.local + length + m->central.compressed <= end.directory;
        m->data = (uint64_t)m->central.local + length;
    }
    free(order);
    a->count = end.entries;
    return good;
}

static struct checked_archive *checked(struct checked_archive *a)
{
    if (a && (a->source.stream ? a->source.window != NULL : true) && check_archive(a))
        return a;
    free_archive(a);
    return NULL;
}

/* ---- A member's bytes ---- */

// Feeds the member's bytes, in pieces of buffer, to the checksum; true when
// they are whole: as many as the archive says, with its CRC-32.
static bool member_checksum(struct checked_archive *a, const struct member *m, char *buffer, uint32_t *checksum)
{
    const struct zip_central *c = &m->central;
    if (c->method != 0 && c->method != 8)
        return false;
    if (c->method == 0 && c->compressed != c->size)
        return false;
    z_stream z;
    memset(&z, 0, sizeof z);
    if (c->method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    uint32_t state = 0, crc = (uint32_t)crc32(0L, Z_NULL, 0);
    uint64_t read = 0, made = 0;
    bool good = true, ended = c->method == 0;
    while (good && read < c->compressed && !(ended && c->method == 8)) {
        size_t piece = c->compressed - read < WINDOW_SIZE ? (size_t)(c->compressed - read) : (size_t)WINDOW_SIZE;
        const unsigned char *in = view(&a->source, m->data + read, piece, WINDOW_SIZE);
        if (!in) {
            good = false;
            break;
        }
        read += piece;
        if (c->method == 0) {
            state = cksum_update(state, in, piece);
            crc = (uint32_t)crc32(crc, in, (uInt)piece);
            made += piece;
            continue;
        }
        z.next_in = (Bytef *)in;
        z.avail_in = (uInt)piece;
        do {
            z.next_out = (Bytef *)buffer;
            z.avail_out = RULES_BUFFER_SIZE;
            int done = inflate(&z, Z_NO_FLUSH);
            size_t out = RULES_BUFFER_SIZE - z.avail_out;
            state = cksum_update(state, (const unsigned char *)buffer, out);
            crc = (uint32_t)crc32(crc, (const Bytef *)buffer, (uInt)out);
            made += out;
            ended = done == Z_STREAM_END;
            good = (done == Z_OK || done == Z_BUF_ERROR || ended) && made <= c->size;
        } while (good && !ended && (z.avail_in > 0 || z.avail_out == 0));
    }
    if (c->method == 8)
        inflateEnd(&z);
    *checksum = cksum_finish(state, made);
    return good && ended && made == c->size && crc == c->crc;
}

/* ---- Public operations ---- */

struct checked_archive *open_checked_archive(FILE *stream)
{
    if (!stream)
        return NULL;
    struct checked_archive *a = (struct checked_archive *)calloc(1, sizeof *a);
    long size = -1;
    if (a && fseek(stream, 0, SEEK_END) == 0)
        size = ftell(stream);
    if (!a || size < 0) {
        fclose(stream);
        free(a);
        return NULL;
    }
    a->source.stream = stream;
    a->source.size = (uint64_t)size;
    a->source.window = (unsigned char *)malloc(WINDOW_SIZE);
    return checked(a);
}

void close_checked_archive(struct checked_archive *archive)
{
    free_archive(archive);
}

bool zip_archive_opens(const unsigned char *bytes, size_t size)
{
    struct checked_archive *a = (struct checked_archive *)calloc(1, sizeof *a);
    if (a) {
        a->source.bytes = bytes;
        a->source.size = size;
    }
    a = checked(a);
    bool opens = a != NULL;
    free_archive(a);
    return opens;
}

bool zip_member_matches(struct checked_archive *archive, char *buffer, const char *member, size_t member_length,
                        uint64_t n1, uint64_t n2, uint64_t n3, uint64_t n4)
{
    // A name cut short could find another member, so one that does not fit (or
    // holds a NUL) fails.
    if (member_length >= RULES_BUFFER_SIZE || memchr(member, '\0', member_length))
        return false;
    if (!archive)
        return false;
    // The first member of exactly that name, as the archive lists them.
    const struct member *found = NULL;
    for (unsigned i = 0; i < archive->count && !found; i++) {
        const struct zip_central *c = &archive->members[i].central;
        if (c->name_length == member_length && memcmp(c->name, member, member_length) == 0)
            found = &archive->members[i];
    }
    if (!found || (found->central.size != n2 && found->central.size != n4))
        return false;
    uint32_t checksum;
    return member_checksum(archive, found, buffer, &checksum) && (checksum == n1 || checksum == n3);
}
