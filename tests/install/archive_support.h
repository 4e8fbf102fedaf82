// Shared by the tests of the class archive's commits, on Linux and on
// Windows: an archive's members in order, and the bytes that the file calls
// wrote, counted through the seam.
#ifndef ZW_TEST_ARCHIVE_SUPPORT_H
#define ZW_TEST_ARCHIVE_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "files/file_ops.h"

// Name and bytes of each member, in order.
typedef std::vector<std::pair<std::string, std::string>> members;

// The member name takes bytes, or joins at the end.
inline void replace_in(members &now, const std::string &name, const std::string &bytes)
{
    for (auto &m : now) {
        if (m.first == name) {
            m.second = bytes;
            return;
        }
    }
    now.push_back({name, bytes});
}

// Bytes that counted_write and counted_write_at wrote.
inline long long bytes_written = 0;

inline long counted_write(fs_handle file, const void *bytes, size_t size)
{
    long n = real_file_ops.write(file, bytes, size);
    bytes_written += n > 0 ? n : 0;
    return n;
}

inline long counted_write_at(fs_handle file, uint64_t offset, const void *bytes, size_t size)
{
    long n = real_file_ops.write_at(file, offset, bytes, size);
    bytes_written += n > 0 ? n : 0;
    return n;
}

#endif
