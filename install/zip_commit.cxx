#include "install/zip_commit.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <zlib.h>

/* ---- The archive's records ---- */

enum {
    LOCAL_HEADER = 30,
    CENTRAL_HEADER = 46,
    END_RECORD = 22,
    LOCAL_SIGNATURE = 0x04034b50,
    CENTRAL_SIGNATURE = 0x02014b50,
    END_SIGNATURE = 0x06054b50,
    ZIP64_LOCATOR_SIGNATURE = 0x07064b50,
};

static unsigned get16(const unsigned char *p)
{
    return (unsigned)p[0] | (unsigned)p[1] << 8;
}

static uint32_t get32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

static void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

// Where the archive's parts are, as its end record says.
struct layout {
    size_t end;          // the end record
    size_t directory;    // the central directory's first record
    size_t entries;
    size_t comment_length;
};

// Finds the end record and checks that the archive is one of ours to write:
// one disk, no zip64, a directory where the end record says it is.
static bool read_layout(const unsigned char *in, size_t size, struct layout *l)
{
    if (size < END_RECORD)
        return false;
    size_t lowest = size > END_RECORD + 0xffff ? size - END_RECORD - 0xffff : 0;
    for (size_t at = size - END_RECORD + 1; at-- > lowest;) {
        if (get32(in + at) != END_SIGNATURE || at + END_RECORD + get16(in + at + 20) != size)
            continue;
        const unsigned char *e = in + at;
        if (get16(e + 4) != 0 || get16(e + 6) != 0 || get16(e + 8) != get16(e + 10))
            return false;
        if (at >= 20 && get32(in + at - 20) == ZIP64_LOCATOR_SIGNATURE)
            return false;
        uint32_t directory_size = get32(e + 12), directory = get32(e + 16);
        if (get16(e + 10) == 0xffff || directory_size == 0xffffffffu || directory == 0xffffffffu ||
            (size_t)directory + directory_size != at)
            return false;
        l->end = at;
        l->directory = directory;
        l->entries = get16(e + 10);
        l->comment_length = get16(e + 20);
        return true;
    }
    return false;
}

// One member as the central directory describes it.
struct entry {
    size_t record, record_length;  // its central record
    size_t local;                  // its local record
};

// Reads every central record; false on anything out of place.
static bool read_entries(const unsigned char *in, size_t size, const struct layout *l, struct entry *entries)
{
    size_t at = l->directory;
    for (size_t i = 0; i < l->entries; i++) {
        if (at + CENTRAL_HEADER > l->end || get32(in + at) != CENTRAL_SIGNATURE)
            return false;
        size_t length = CENTRAL_HEADER + get16(in + at + 28) + get16(in + at + 30) + get16(in + at + 32);
        uint32_t local = get32(in + at + 42);
        if (at + length > l->end || get16(in + at + 34) != 0 || get32(in + at + 20) == 0xffffffffu ||
            get32(in + at + 24) == 0xffffffffu || local == 0xffffffffu || (size_t)local + LOCAL_HEADER > l->directory ||
            get32(in + local) != LOCAL_SIGNATURE)
            return false;
        entries[i] = {at, length, local};
        at += length;
    }
    (void)size;
    return at == l->end;
}

// The DOS date and time of the zip format for a moment, in local time.
static void dos_time(long long now, unsigned *date, unsigned *time_of_day)
{
    time_t t = (time_t)now;
    const struct tm *tm = localtime(&t);
    if (!tm || tm->tm_year < 80) {
        *date = (1 << 5) | 1;  // 1 January 1980, the earliest there is
        *time_of_day = 0;
        return;
    }
    *date = (unsigned)((tm->tm_year - 80) << 9 | (tm->tm_mon + 1) << 5 | tm->tm_mday);
    *time_of_day = (unsigned)(tm->tm_hour << 11 | tm->tm_min << 5 | tm->tm_sec / 2);
}

// The member's bytes raw-deflated into out (room bytes); their length, or
// 0 when they do not get smaller (the member is then stored).
static size_t deflate_member(const unsigned char *bytes, size_t size, unsigned char *out, size_t room, bool *failed)
{
    *failed = false;
    z_stream z;
    memset(&z, 0, sizeof z);
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        *failed = true;
        return 0;
    }
    z.next_in = (Bytef *)bytes;
    z.avail_in = (uInt)size;
    z.next_out = out;
    z.avail_out = (uInt)room;
    int done = deflate(&z, Z_FINISH);
    size_t length = done == Z_STREAM_END ? (size_t)z.total_out : 0;
    deflateEnd(&z);
    return length < size ? length : 0;
}

static bool reserve(struct zip_buffer *out, size_t capacity)
{
    if (capacity <= out->capacity)
        return true;
    // A quarter more, so that the versions of a growing archive fit one buffer.
    capacity += capacity / 4;
    unsigned char *bytes = (unsigned char *)realloc(out->bytes, capacity);
    if (!bytes)
        return false;
    out->bytes = bytes;
    out->capacity = capacity;
    return true;
}

/* ---- Public operations ---- */

int commit_member(struct zip_buffer *archive, const char *member, const unsigned char *bytes, size_t size,
                  long long now, bool *replaced)
{
    *replaced = false;
    size_t name_length = strlen(member);
    struct layout l;
    const unsigned char *in = archive->bytes;
    size_t in_size = archive->size;
    if (name_length == 0 || name_length > 0xffff || size > 0xfffffffeu || !read_layout(in, in_size, &l) ||
        l.entries >= 0xffff)
        return ZIP_COMMIT_NOT_OURS;
    struct entry *entries = (struct entry *)malloc((l.entries + 1) * sizeof *entries);
    if (!entries)
        return ZIP_COMMIT_NO_MEMORY;
    if (!read_entries(in, in_size, &l, entries)) {
        free(entries);
        return ZIP_COMMIT_NOT_OURS;
    }
    // The first member of exactly that name, as the zip library finds it.
    size_t found = l.entries;
    for (size_t i = 0; i < l.entries && found == l.entries; i++) {
        const unsigned char *record = in + entries[i].record;
        if (get16(record + 28) == name_length && memcmp(record + CENTRAL_HEADER, member, name_length) == 0)
            found = i;
    }
    *replaced = found < l.entries;
    // The bytes that the replaced member's local record takes, to the next one.
    size_t cut_from = l.directory, cut_to = l.directory;
    if (*replaced) {
        cut_from = entries[found].local;
        for (size_t i = 0; i < l.entries; i++) {
            if (entries[i].local > cut_from && entries[i].local < cut_to)
                cut_to = entries[i].local;
        }
    }
    size_t cut = cut_to - cut_from;

    // The new member's local record and compressed bytes (or stored, when
    // they do not get smaller), made apart first: a failure leaves the archive.
    size_t data_room = size + size / 1000 + 64;
    unsigned char *record = (unsigned char *)malloc(LOCAL_HEADER + name_length + data_room);
    // The central directory and end record as they are, for the new ones.
    size_t tail = in_size - l.directory;
    unsigned char *directory_copy = (unsigned char *)malloc(tail);
    size_t most = in_size - cut + LOCAL_HEADER + CENTRAL_HEADER + 2 * name_length + data_room;
    if (!record || !directory_copy || most > 0xfffffff0u || !reserve(archive, most)) {
        int status = most > 0xfffffff0u ? ZIP_COMMIT_NOT_OURS : ZIP_COMMIT_NO_MEMORY;
        free(record);
        free(directory_copy);
        free(entries);
        return status;
    }
    unsigned char *header = record;
    memcpy(record + LOCAL_HEADER, member, name_length);
    unsigned char *data = record + LOCAL_HEADER + name_length;
    bool failed = false;
    size_t compressed = size > 0 ? deflate_member(bytes, size, data, data_room, &failed) : 0;
    if (failed) {
        free(record);
        free(directory_copy);
        free(entries);
        return ZIP_COMMIT_FAILED;
    }
    unsigned method = compressed > 0 ? 8 : 0;
    if (compressed == 0) {
        memcpy(data, bytes, size);
        compressed = size;
    }
    uint32_t crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), bytes, (uInt)size);
    unsigned date, time_of_day;
    dos_time(now, &date, &time_of_day);
    put32(header, LOCAL_SIGNATURE);
    put16(header + 4, method == 8 ? 20 : 10);
    put16(header + 6, 0);
    put16(header + 8, method);
    put16(header + 10, time_of_day);
    put16(header + 12, date);
    put32(header + 14, crc);
    put32(header + 18, (uint32_t)compressed);
    put32(header + 22, (uint32_t)size);
    put16(header + 26, (unsigned)name_length);
    put16(header + 28, 0);
    size_t record_length = LOCAL_HEADER + name_length + compressed;

    // From here on nothing fails. The local records after the cut move down
    // over it, the new one follows them.
    unsigned char *o = archive->bytes;
    memcpy(directory_copy, o + l.directory, tail);
    memmove(o + cut_from, o + cut_to, l.directory - cut_to);
    size_t local = l.directory - cut;
    memcpy(o + local, record, record_length);
    size_t at = local + record_length;

    // The central directory in the same order, the new member's record in
    // the old one's place (or last), every offset past the cut moved down.
    size_t directory = at;
    for (size_t i = 0; i <= l.entries; i++) {
        if (i == found || (i == l.entries && !*replaced)) {
            unsigned char *r = o + at;
            put32(r, CENTRAL_SIGNATURE);
            put16(r + 4, 20);
            memcpy(r + 6, header + 4, 26);  // version needed to extra length, as in the local record
            put16(r + 32, 0);               // no comment, disk 0, no attributes
            put16(r + 34, 0);
            put16(r + 36, 0);
            put32(r + 38, 0);
            put32(r + 42, (uint32_t)local);
            memcpy(r + CENTRAL_HEADER, member, name_length);
            at += CENTRAL_HEADER + name_length;
            continue;
        }
        if (i == l.entries)
            break;
        memcpy(o + at, directory_copy + (entries[i].record - l.directory), entries[i].record_length);
        size_t offset = entries[i].local;
        if (offset >= cut_to)
            put32(o + at + 42, (uint32_t)(offset - cut));
        at += entries[i].record_length;
    }
    size_t count = l.entries + (*replaced ? 0 : 1);
    unsigned char *e = o + at;
    memcpy(e, directory_copy + (l.end - l.directory), END_RECORD + l.comment_length);
    put16(e + 8, (unsigned)count);
    put16(e + 10, (unsigned)count);
    put32(e + 12, (uint32_t)(at - directory));
    put32(e + 16, (uint32_t)directory);
    at += END_RECORD + l.comment_length;
    archive->size = at;
    free(record);
    free(directory_copy);
    free(entries);
    return ZIP_COMMIT_DONE;
}
