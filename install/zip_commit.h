// A new version of a zip archive held whole in memory, with one member
// replaced or added, made in the same buffer. Its layout is one of two:
//   appended: every byte before the central directory stays where it is; the
//     member's new local record follows the last one, and a replaced
//     member's old record stays as bytes that no central record names;
//   compacted: the records that central records name back to back from the
//     first one on (the bytes before it stay, a self-extractor's say), those
//     of the members that later commits of the run replace after the rest,
//     and the new one last: no byte that no record names.
// Either way the central directory keeps its order (a replaced member's
// record in its old place, an added one last), and the end record its
// comment. It takes archives of one disk without zip64 whose records agree
// with their central records and do not overlap; any other is the zip
// library's to change.
#ifndef ZW_INSTALL_ZIP_COMMIT_H
#define ZW_INSTALL_ZIP_COMMIT_H

#include <stddef.h>

// An archive held whole in memory, in a buffer that grows as needed.
struct zip_buffer {
    unsigned char *bytes;
    size_t size;      // of the archive
    size_t capacity;  // of the buffer
};

enum zip_commit_status {
    ZIP_COMMIT_DONE = 0,
    ZIP_COMMIT_NOT_OURS = -1,  // in is no archive that this writer takes
    ZIP_COMMIT_NO_MEMORY = -2,
    ZIP_COMMIT_FAILED = -3,    // the member could not be compressed
};

enum zip_layout { ZIP_APPENDED, ZIP_COMPACTED };

struct zip_commit {
    enum zip_layout layout;
    // Compacted: the members that later commits of the run replace, whose
    // records go after the rest (so that the run's last commit moves only those).
    const char *const *later;
    size_t later_count;
    long long now;  // the local time stamped on the member, seconds since 1970
    // The archive is a version that this writer made (and nobody changed
    // since): appended to, its local records are not checked again.
    bool made_here;
};

struct zip_commit_result {
    bool replaced;         // the archive held a member of that exact name
    size_t first_changed;  // the old and the new version are the same before this byte
};

// One deflate stream for all the members of a run, reset for each; made on
// first use, freed by end_compressor.
struct zip_compressor {
    void *stream;
};
void end_compressor(struct zip_compressor *compressor);

// The most a commit of a member of that name and size adds to an archive.
size_t zip_commit_growth(size_t name_length, size_t size);

// Makes the archive in the buffer, in place, the one with member holding
// bytes, laid out as how says. On failure the buffer holds the archive as it
// was.
int commit_member(struct zip_buffer *archive, const char *member, const unsigned char *bytes, size_t size,
                  const struct zip_commit *how, struct zip_compressor *compressor, struct zip_commit_result *result);

// The bytes of an archive that lie after its first record and that no
// record names (local record with its data descriptor, central directory,
// end record); -1 when the archive is none this writer takes.
long zip_unnamed_bytes(const unsigned char *bytes, size_t size);

#endif
