/*
 * Decodes and checks zip records held in memory, and does no file reading of its own. The three
 * checks build on each other: zip_find_end gives the place and size of the central directory,
 * zip_read_central takes one record of it at a time, and zip_local_agrees compares a member's
 * local header with that record. Each tests the room it was given before it reads the fields.
 * Numbers are put together byte by byte, so neither the machine's byte order nor alignment
 * matters.
 */
#include "arduino/zip_records.h"

#include <string.h>

unsigned zip_get16(const unsigned char *p)
{
    return (unsigned)p[0] | (unsigned)p[1] << 8;
}

uint32_t zip_get32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void zip_put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

void zip_put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

bool zip_find_end(const unsigned char *tail, size_t tail_size, uint64_t file_size, struct zip_end *out)
{
    if (tail_size < ZIP_END_RECORD || tail_size > file_size)
        return false;
    uint64_t tail_start = file_size - tail_size;
    // The last signature whose comment runs exactly to the end of the file.
    for (size_t at = tail_size - ZIP_END_RECORD + 1; at-- > 0;) {
        const unsigned char *e = tail + at;
        if (zip_get32(e) != ZIP_END_SIGNATURE || at + ZIP_END_RECORD + zip_get16(e + 20) != tail_size)
            continue;
        // From here on a mismatch ends the search instead of trying an earlier signature.
        if (zip_get16(e + 4) != 0 || zip_get16(e + 6) != 0 || zip_get16(e + 8) != zip_get16(e + 10))
            return false;
        // The zip64 locator is 20 bytes long and sits directly before the end record.
        if (at >= 20 && zip_get32(e - 20) == ZIP64_LOCATOR_SIGNATURE)
            return false;
        uint32_t directory_size = zip_get32(e + 12), directory = zip_get32(e + 16);
        uint64_t end = tail_start + at;
        // The sum is made in 64 bits so that it cannot wrap. Requiring it to equal the end
        // record's offset also keeps the whole directory inside the file, and refuses an archive
        // with bytes put in front and its offsets left unchanged.
        if (zip_get16(e + 10) == 0xffff || directory_size == 0xffffffffu || directory == 0xffffffffu ||
            (uint64_t)directory + directory_size != end)
            return false;
        out->at = end;
        out->directory = directory;
        out->directory_size = directory_size;
        out->entries = zip_get16(e + 10);
        out->comment_length = zip_get16(e + 20);
        return true;
    }
    return false;
}

bool zip_read_central(const unsigned char *p, size_t room, struct zip_central *out)
{
    if (room < ZIP_CENTRAL_HEADER || zip_get32(p) != ZIP_CENTRAL_SIGNATURE)
        return false;
    size_t length = ZIP_CENTRAL_HEADER + zip_get16(p + 28) + zip_get16(p + 30) + zip_get16(p + 32);
    // The length is tested before out->name is set, so the name lies wholly within room.
    if (length > room || zip_get16(p + 34) != 0)
        return false;
    out->length = length;
    out->version_needed = zip_get16(p + 6);
    out->flags = zip_get16(p + 8);
    out->method = zip_get16(p + 10);
    out->time = zip_get16(p + 12);
    out->date = zip_get16(p + 14);
    out->crc = zip_get32(p + 16);
    out->compressed = zip_get32(p + 20);
    out->size = zip_get32(p + 24);
    out->name_length = zip_get16(p + 28);
    // This points into the caller's bytes, which must stay in place as long as the record is used.
    out->name = p + ZIP_CENTRAL_HEADER;
    out->local = zip_get32(p + 42);
    // All ones in a field means the real value is in a zip64 extra field; out is already filled in
    // when this returns false.
    return out->compressed != 0xffffffffu && out->size != 0xffffffffu && out->local != 0xffffffffu;
}

size_t zip_local_agrees(const unsigned char *p, size_t room, const struct zip_central *c)
{
    if (room < ZIP_LOCAL_HEADER || zip_get32(p) != ZIP_LOCAL_SIGNATURE)
        return 0;
    size_t length = ZIP_LOCAL_HEADER + zip_get16(p + 26) + zip_get16(p + 28);
    // The order matters: the memcmp is reached only once the name is known to lie within room and
    // both lengths are equal.
    if (length > room || zip_get16(p + 26) != c->name_length ||
        memcmp(p + ZIP_LOCAL_HEADER, c->name, c->name_length) != 0)
        return 0;
    if (zip_get16(p + 4) > c->version_needed || zip_get16(p + 8) != c->method || zip_get16(p + 10) != c->time ||
        zip_get16(p + 12) != c->date)
        return 0;
    uint32_t crc = zip_get32(p + 14), compressed = zip_get32(p + 18), size = zip_get32(p + 22);
    if (crc == c->crc && compressed == c->compressed && size == c->size)
        return length;
    // With a data descriptor the header may hold zeros instead.
    bool descriptor = (zip_get16(p + 6) & ZIP_FLAG_DESCRIPTOR) != 0;
    // Each field is judged by itself, so a zero checksum beside correct sizes still agrees.
    if (!descriptor || (crc != 0 && crc != c->crc) || (compressed != 0 && compressed != c->compressed) ||
        (size != 0 && size != c->size))
        return 0;
    return length;
}
