// The records of a zip archive as the format lays them out: a local record
// per member (header, name, extra field, data, and a data descriptor where
// its flag says), then a central record per member naming its local record,
// then the end record. Only what one disk without zip64 holds.
#ifndef ZW_ARDUINO_ZIP_RECORDS_H
#define ZW_ARDUINO_ZIP_RECORDS_H

#include <stddef.h>
#include <stdint.h>

enum {
    ZIP_LOCAL_HEADER = 30,
    ZIP_CENTRAL_HEADER = 46,
    ZIP_END_RECORD = 22,
    // The end record lies in a file's last this many bytes (its comment has at most 65535).
    ZIP_END_SEARCH = ZIP_END_RECORD + 0xffff,
    ZIP_FLAG_DESCRIPTOR = 8,  // sizes and checksum follow the data
};
enum : uint32_t {
    ZIP_LOCAL_SIGNATURE = 0x04034b50,
    ZIP_CENTRAL_SIGNATURE = 0x02014b50,
    ZIP_END_SIGNATURE = 0x06054b50,
    ZIP_DESCRIPTOR_SIGNATURE = 0x08074b50,
    ZIP64_LOCATOR_SIGNATURE = 0x07064b50,
};

unsigned zip_get16(const unsigned char *p);
uint32_t zip_get32(const unsigned char *p);
void zip_put16(unsigned char *p, unsigned v);
void zip_put32(unsigned char *p, uint32_t v);

// Where the end record says the archive's parts are.
struct zip_end {
    uint64_t at;         // the end record, from the start of the file
    uint32_t directory;  // the first central record
    uint32_t directory_size;
    unsigned entries;
    unsigned comment_length;
};
// Finds the end record in tail, the last tail_size bytes of a file of
// file_size bytes: one disk, no zip64, its comment running to the file's
// end and the central directory right before it. False for anything else.
bool zip_find_end(const unsigned char *tail, size_t tail_size, uint64_t file_size, struct zip_end *out);

// One member as its central record describes it.
struct zip_central {
    size_t length;  // the central record with its name, extra field and comment
    const unsigned char *name;
    unsigned name_length;
    unsigned version_needed, flags, method, time, date;
    uint32_t crc, compressed, size;
    uint32_t local;  // the local record, from the start of the file
};
// Reads the central record at p, with room bytes there; false when it is
// none, or names zip64 sizes or another disk.
bool zip_read_central(const unsigned char *p, size_t room, struct zip_central *out);
// The length of the local header at p (room bytes there) with its name and
// extra field, when it agrees with c as a consistency check asks: the same
// name, method, time and date, the version it needs no higher, and the same
// sizes and checksum (or, with a data descriptor, zeros); 0 when it does not.
size_t zip_local_agrees(const unsigned char *p, size_t room, const struct zip_central *c);

#endif
