// changed_writes <file> <archive> <members> <plain bytes> [swap]: the floor
// of an install that commits each class member on the disk before the next
// and writes only what each commit changes. For each member named in the
// file members (one a line), in that order: its local record as the
// installed archive holds it, written after the one before, and the
// archive's central directory and end record after it, then the file
// flushed and its folder flushed; with swap, the file also swaps names with
// another in one step before the folder's flush (as a commit that puts a
// second file in the archive's place must). At the end the plain files'
// bytes in one stream, flushed once. Into file, which it makes anew.
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

unsigned get16(const unsigned char *p)
{
    return (unsigned)p[0] | (unsigned)p[1] << 8;
}

uint32_t get32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

[[noreturn]] void give_up(const std::string &why)
{
    fprintf(stderr, "changed_writes: %s\n", why.c_str());
    exit(1);
}

bool write_all(int fd, const void *bytes, size_t size, off_t at)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, (const char *)bytes + done, size - done, at + (off_t)done);
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    bool swap = argc == 6 && strcmp(argv[5], "swap") == 0;
    if (argc != 5 && !swap) {
        fprintf(stderr, "usage: changed_writes <file> <archive> <members> <plain bytes> [swap]\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char *a = (const unsigned char *)archive.data();
    size_t end = std::string::npos;
    for (size_t at = archive.size() >= 22 ? archive.size() - 22 + 1 : 0; at-- > 0 && end == std::string::npos;) {
        if (get32(a + at) == 0x06054b50)
            end = at;
    }
    if (end == std::string::npos)
        give_up(std::string("no zip archive: ") + argv[2]);
    size_t directory = get32(a + end + 16);
    // The central directory and end record, as every commit writes them.
    std::string tail = archive.substr(directory);
    std::map<std::string, std::string> records;
    for (size_t at = directory; at + 46 <= end && get32(a + at) == 0x02014b50;) {
        std::string name((const char *)a + at + 46, get16(a + at + 28));
        size_t local = get32(a + at + 42);
        size_t length = 30 + get16(a + local + 26) + get16(a + local + 28) + get32(a + at + 20);
        records[name] = archive.substr(local, length);
        at += 46 + get16(a + at + 28) + get16(a + at + 30) + get16(a + at + 32);
    }
    std::ifstream list(argv[3]);
    std::vector<std::string> members;
    for (std::string line; std::getline(list, line);) {
        if (!records.count(line))
            give_up("no member " + line + " in " + argv[2]);
        members.push_back(line);
    }

    std::string file = argv[1];
    std::string folder = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/') + 1);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || folder_fd < 0)
        give_up("cannot open " + file);
    const std::string other = file + ".other";
    if (swap) {
        int made = open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (made < 0 || close(made) != 0)
            give_up("cannot make " + other);
    }
    off_t at = 0;
    for (const std::string &m : members) {
        const std::string &record = records[m];
        if (!write_all(fd, record.data(), record.size(), at) ||
            !write_all(fd, tail.data(), tail.size(), at + (off_t)record.size()) || fsync(fd) != 0 ||
            (swap && renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) ||
            fsync(folder_fd) != 0)
            give_up("cannot write " + file);
        at += (off_t)record.size();
    }
    if (swap)
        unlink(other.c_str());
    static char piece[1 << 20];
    memset(piece, 'z', sizeof piece);
    long long left = atoll(argv[4]);
    off_t plain_at = at + (off_t)tail.size();
    while (left > 0) {
        size_t n = left < (long long)sizeof piece ? (size_t)left : sizeof piece;
        if (!write_all(fd, piece, n, plain_at))
            give_up("cannot write " + file);
        plain_at += (off_t)n;
        left -= (long long)n;
    }
    if (fsync(fd) != 0 || close(fd) != 0)
        give_up("cannot flush " + file);
    close(folder_fd);
    return 0;
}
