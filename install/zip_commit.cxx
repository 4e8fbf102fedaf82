#include "install/zip_commit.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <zlib.h>

#include "arduino/zip_records.h"

/* ---- The archive's records ---- */

// One member: its central record and the local record that it names.
struct entry {
    struct zip_central central;
    size_t record;  // the central record
    size_t local;   // the local record
    size_t extent;  // the local record's bytes: header, name, extra field, data, data descriptor
    size_t placed;  // where the new version puts the local record
};

struct parsed {
    struct zip_end end;
    struct entry *entries;     // in the central directory's order
    struct entry **by_local;   // in the order the local records lie
};

static void free_parsed(struct parsed *p)
{
    free(p->entries);
    free(p->by_local);
}

static int by_local_offset(const void *a, const void *b)
{
    size_t x = (*(struct entry *const *)a)->local, y = (*(struct entry *const *)b)->local;
    return x < y ? -1 : x > y;
}

// The data descriptor's length after data that ends at data_end, as the
// central record's checksum and sizes tell it apart (with its optional
// signature or without); 0 when none of them is there.
static size_t descriptor_length(const unsigned char *in, size_t data_end, size_t directory, const struct zip_central *c)
{
    const unsigned char *d = in + data_end;
    if (data_end + 16 <= directory && zip_get32(d) == ZIP_DESCRIPTOR_SIGNATURE && zip_get32(d + 4) == c->crc &&
        zip_get32(d + 8) == c->compressed && zip_get32(d + 12) == c->size)
        return 16;
    if (data_end + 12 <= directory && zip_get32(d) == c->crc && zip_get32(d + 4) == c->compressed &&
        zip_get32(d + 8) == c->size)
        return 12;
    return 0;
}

// Reads every record of the archive: ZIP_COMMIT_DONE, ZIP_COMMIT_NOT_OURS on
// anything out of place (a record that disagrees with its central record,
// lies beyond the directory or overlaps another), or ZIP_COMMIT_NO_MEMORY.
// Where only the central records are wanted (records, not whole), the local
// records are neither read nor measured nor ordered.
static int parse(const unsigned char *in, size_t size, bool whole, struct parsed *p)
{
    memset(p, 0, sizeof *p);
    size_t tail = size < ZIP_END_SEARCH ? size : (size_t)ZIP_END_SEARCH;
    if (!zip_find_end(in + size - tail, tail, size, &p->end) || p->end.entries >= 0xffff)
        return ZIP_COMMIT_NOT_OURS;
    p->entries = (struct entry *)malloc((p->end.entries + 1) * sizeof *p->entries);
    p->by_local = (struct entry **)malloc((p->end.entries + 1) * sizeof *p->by_local);
    if (!p->entries || !p->by_local) {
        free_parsed(p);
        return ZIP_COMMIT_NO_MEMORY;
    }
    size_t directory = p->end.directory, at = directory;
    bool good = true;
    for (unsigned i = 0; good && i < p->end.entries; i++) {
        struct entry *e = &p->entries[i];
        p->by_local[i] = e;
        good = zip_read_central(in + at, (size_t)p->end.at - at, &e->central) && e->central.local < directory;
        if (!good)
            break;
        e->record = at;
        e->local = e->central.local;
        at += e->central.length;
        if (!whole)
            continue;
        size_t header = zip_local_agrees(in + e->local, directory - e->local, &e->central);
        size_t data_end = e->local + header + e->central.compressed;
        size_t descriptor = 0;
        if (header != 0 && data_end <= directory && (zip_get16(in + e->local + 6) & ZIP_FLAG_DESCRIPTOR))
            descriptor = descriptor_length(in, data_end, directory, &e->central);
        good = header != 0 && data_end <= directory &&
               (descriptor != 0 || !(zip_get16(in + e->local + 6) & ZIP_FLAG_DESCRIPTOR));
        e->extent = data_end + descriptor - e->local;
    }
    good = good && at == p->end.at;
    if (good && whole) {
        qsort(p->by_local, p->end.entries, sizeof *p->by_local, by_local_offset);
        for (unsigned i = 1; i < p->end.entries && good; i++)
            good = p->by_local[i]->local >= p->by_local[i - 1]->local + p->by_local[i - 1]->extent;
    }
    if (!good) {
        free_parsed(p);
        return ZIP_COMMIT_NOT_OURS;
    }
    return ZIP_COMMIT_DONE;
}

/* ---- The new member ---- */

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

// The member's bytes raw-deflated into out (room bytes); their length, or 0
// when they do not get smaller (the member is then stored).
static size_t deflate_member(struct zip_compressor *c, const unsigned char *bytes, size_t size, unsigned char *out,
                             size_t room, bool *failed)
{
    *failed = false;
    z_stream *z = (z_stream *)c->stream;
    if (!z) {
        z = (z_stream *)calloc(1, sizeof *z);
        if (!z || deflateInit2(z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            free(z);
            *failed = true;
            return 0;
        }
        c->stream = z;
    } else if (deflateReset(z) != Z_OK) {
        *failed = true;
        return 0;
    }
    z->next_in = (Bytef *)bytes;
    z->avail_in = (uInt)size;
    z->next_out = out;
    z->avail_out = (uInt)room;
    int done = deflate(z, Z_FINISH);
    size_t length = done == Z_STREAM_END ? (size_t)z->total_out : 0;
    return length < size ? length : 0;
}

// The member's local record (header, name, data) into record; its length,
// and in header the fields that its central record repeats.
static size_t make_record(struct zip_compressor *c, const char *member, size_t name_length,
                          const unsigned char *bytes, size_t size, long long now, unsigned char *record, bool *failed)
{
    memcpy(record + ZIP_LOCAL_HEADER, member, name_length);
    unsigned char *data = record + ZIP_LOCAL_HEADER + name_length;
    size_t compressed = size > 0 ? deflate_member(c, bytes, size, data, size, failed) : 0;
    if (*failed)
        return 0;
    unsigned method = compressed > 0 ? 8 : 0;
    if (compressed == 0) {
        memcpy(data, bytes, size);
        compressed = size;
    }
    unsigned date, time_of_day;
    dos_time(now, &date, &time_of_day);
    zip_put32(record, ZIP_LOCAL_SIGNATURE);
    zip_put16(record + 4, method == 8 ? 20 : 10);
    zip_put16(record + 6, 0);
    zip_put16(record + 8, method);
    zip_put16(record + 10, time_of_day);
    zip_put16(record + 12, date);
    zip_put32(record + 14, (uint32_t)crc32(crc32(0L, Z_NULL, 0), bytes, (uInt)size));
    zip_put32(record + 18, (uint32_t)compressed);
    zip_put32(record + 22, (uint32_t)size);
    zip_put16(record + 26, (unsigned)name_length);
    zip_put16(record + 28, 0);
    return ZIP_LOCAL_HEADER + name_length + compressed;
}

// The central record of the local record at local into out; its length.
static size_t make_central(const unsigned char *record, size_t local, unsigned char *out)
{
    size_t name_length = zip_get16(record + 26);
    zip_put32(out, ZIP_CENTRAL_SIGNATURE);
    zip_put16(out + 4, 20);
    memcpy(out + 6, record + 4, 26);  // version needed to extra length, as in the local record
    zip_put16(out + 32, 0);           // no comment, disk 0, no attributes
    zip_put16(out + 34, 0);
    zip_put16(out + 36, 0);
    zip_put32(out + 38, 0);
    zip_put32(out + 42, (uint32_t)local);
    memcpy(out + ZIP_CENTRAL_HEADER, record + ZIP_LOCAL_HEADER, name_length);
    return ZIP_CENTRAL_HEADER + name_length;
}

static bool reserve(struct zip_buffer *out, size_t capacity)
{
    if (capacity <= out->capacity)
        return true;
    // An eighth more, so that a few versions more fit the same buffer.
    capacity += capacity / 8;
    unsigned char *bytes = (unsigned char *)realloc(out->bytes, capacity);
    if (!bytes)
        return false;
    out->bytes = bytes;
    out->capacity = capacity;
    return true;
}

static bool is_later(const struct entry *e, const struct zip_commit *how, const size_t *later_lengths)
{
    for (size_t i = 0; i < how->later_count; i++) {
        if (later_lengths[i] == e->central.name_length && memcmp(how->later[i], e->central.name, later_lengths[i]) == 0)
            return true;
    }
    return false;
}

/* ---- Public operations ---- */

void end_compressor(struct zip_compressor *compressor)
{
    z_stream *z = (z_stream *)compressor->stream;
    if (z) {
        deflateEnd(z);
        free(z);
    }
    compressor->stream = NULL;
}

size_t zip_commit_growth(size_t name_length, size_t size)
{
    return ZIP_LOCAL_HEADER + ZIP_CENTRAL_HEADER + 2 * name_length + size;
}

int commit_member(struct zip_buffer *archive, const char *member, const unsigned char *bytes, size_t size,
                  const struct zip_commit *how, struct zip_compressor *compressor, struct zip_commit_result *result)
{
    result->replaced = false;
    result->first_changed = 0;
    size_t name_length = strlen(member);
    if (name_length == 0 || name_length > 0xffff || size > 0xfffffffeu || archive->size > 0xfffffff0u)
        return ZIP_COMMIT_NOT_OURS;
    // Room first: the archive's records are found where they lie in the buffer.
    size_t most = archive->size + zip_commit_growth(name_length, size);
    if (most > 0xfffffff0u)
        return ZIP_COMMIT_NOT_OURS;
    if (!reserve(archive, most))
        return ZIP_COMMIT_NO_MEMORY;
    unsigned char *o = archive->bytes;
    bool compact = how->layout == ZIP_COMPACTED;
    // An archive that this writer made is read again only where its records move.
    struct parsed p;
    int parsed = parse(o, archive->size, compact || !how->made_here, &p);
    if (parsed != ZIP_COMMIT_DONE)
        return parsed;
    unsigned count = p.end.entries;
    // The first member of exactly that name, as the zip library finds it.
    struct entry *found = NULL;
    for (unsigned i = 0; i < count && !found; i++) {
        if (p.entries[i].central.name_length == name_length && memcmp(p.entries[i].central.name, member, name_length) == 0)
            found = &p.entries[i];
    }
    result->replaced = found != NULL;
    if (!found && count + 1 >= 0xffff) {
        free_parsed(&p);
        return ZIP_COMMIT_NOT_OURS;
    }
    size_t directory = p.end.directory;
    size_t tail = archive->size - directory;  // central directory and end record
    size_t moved = 0;                          // the later members' records, set aside
    size_t *later_lengths = (size_t *)malloc((how->later_count + 1) * sizeof *later_lengths);
    bool *later = (bool *)calloc(count + 1, sizeof *later);
    for (size_t i = 0; later_lengths && i < how->later_count; i++)
        later_lengths[i] = strlen(how->later[i]);
    for (unsigned i = 0; compact && later && later_lengths && i < count; i++) {
        later[i] = &p.entries[i] != found && is_later(&p.entries[i], how, later_lengths);
        moved += later[i] ? p.entries[i].extent : 0;
    }
    // What a failure must not have touched yet: the new record, made apart,
    // and the old directory and set-aside records, copied apart.
    unsigned char *record = (unsigned char *)malloc(ZIP_LOCAL_HEADER + name_length + size + 1);
    unsigned char *aside = (unsigned char *)malloc(tail + moved + 1);
    if (!later_lengths || !later || !record || !aside) {
        free(later_lengths);
        free(later);
        free(record);
        free(aside);
        free_parsed(&p);
        return ZIP_COMMIT_NO_MEMORY;
    }
    bool failed = false;
    size_t record_length = make_record(compressor, member, name_length, bytes, size, how->now, record, &failed);
    if (failed) {
        free(later_lengths);
        free(later);
        free(record);
        free(aside);
        free_parsed(&p);
        return ZIP_COMMIT_FAILED;
    }

    // From here on nothing fails.
    memcpy(aside, o + directory, tail);
    size_t new_local = directory;
    if (!compact) {
        for (unsigned i = 0; i < count; i++)
            p.entries[i].placed = p.entries[i].local;
        result->first_changed = directory;
    } else {
        // The records back to back from the first, the later ones set aside
        // and put after the rest; none moves up, so each moves down in place.
        size_t cursor = count > 0 ? p.by_local[0]->local : directory;
        size_t first_changed = SIZE_MAX;
        unsigned char *set_aside = aside + tail;
        for (unsigned k = 0; k < count; k++) {
            struct entry *e = p.by_local[k];
            if (e != found && later[e - p.entries]) {
                memcpy(set_aside, o + e->local, e->extent);
                set_aside += e->extent;
            }
        }
        for (int pass = 0; pass < 2; pass++) {
            set_aside = aside + tail;
            for (unsigned k = 0; k < count; k++) {
                struct entry *e = p.by_local[k];
                bool is_set_aside = later[e - p.entries];
                if (e == found || is_set_aside != (pass == 1))
                    continue;
                if (e->local != cursor && first_changed == SIZE_MAX)
                    first_changed = cursor;
                if (is_set_aside) {
                    memcpy(o + cursor, set_aside, e->extent);
                    set_aside += e->extent;
                } else if (e->local != cursor) {
                    memmove(o + cursor, o + e->local, e->extent);
                }
                e->placed = cursor;
                cursor += e->extent;
            }
        }
        new_local = cursor;
        result->first_changed = first_changed < new_local ? first_changed : new_local;
    }
    memcpy(o + new_local, record, record_length);
    size_t at = new_local + record_length;

    // The central directory in the same order, the new member's record in
    // the old one's place (or last), each naming its local record where it is now.
    size_t new_directory = at;
    for (unsigned i = 0; i < count; i++) {
        struct entry *e = &p.entries[i];
        if (e == found) {
            at += make_central(record, new_local, o + at);
            continue;
        }
        memcpy(o + at, aside + (e->record - directory), e->central.length);
        zip_put32(o + at + 42, (uint32_t)e->placed);
        at += e->central.length;
    }
    if (!found)
        at += make_central(record, new_local, o + at);
    unsigned total = count + (found ? 0 : 1);
    unsigned char *e = o + at;
    memcpy(e, aside + (p.end.at - directory), ZIP_END_RECORD + p.end.comment_length);
    zip_put16(e + 8, total);
    zip_put16(e + 10, total);
    zip_put32(e + 12, (uint32_t)(at - new_directory));
    zip_put32(e + 16, (uint32_t)new_directory);
    archive->size = at + ZIP_END_RECORD + p.end.comment_length;
    free(later_lengths);
    free(later);
    free(record);
    free(aside);
    free_parsed(&p);
    return ZIP_COMMIT_DONE;
}

long zip_unnamed_bytes(const unsigned char *bytes, size_t size)
{
    struct parsed p;
    if (parse(bytes, size, true, &p) != ZIP_COMMIT_DONE)
        return -1;
    size_t first = p.end.entries > 0 ? p.by_local[0]->local : p.end.directory;
    size_t named = 0;
    for (unsigned i = 0; i < p.end.entries; i++)
        named += p.entries[i].extent;
    long unnamed = (long)(p.end.directory - first - named);
    free_parsed(&p);
    return unnamed;
}
