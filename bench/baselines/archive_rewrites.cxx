// archive_rewrites <archive> <count>: reads the archive and writes it back
// whole through a new file, flushed onto the disk and renamed over it, count
// times. The least that one commit per class member can cost, with no
// archive work at all.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: archive_rewrites <archive> <count>\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string fresh = path + ".new";
    int count = atoi(argv[2]);
    std::vector<char> bytes;
    for (int i = 0; i < count; i++) {
        FILE *in = fopen(path.c_str(), "rb");
        if (!in || fseek(in, 0, SEEK_END) != 0) {
            perror(path.c_str());
            return 1;
        }
        long size = ftell(in);
        bytes.resize(size > 0 ? (size_t)size : 1);
        rewind(in);
        size_t got = fread(bytes.data(), 1, (size_t)size, in);
        fclose(in);
        FILE *out = fopen(fresh.c_str(), "wb");
        if (got != (size_t)size || !out || fwrite(bytes.data(), 1, got, out) != got || fflush(out) != 0 ||
            fsync(fileno(out)) != 0 || fclose(out) != 0 || rename(fresh.c_str(), path.c_str()) != 0) {
            perror(fresh.c_str());
            return 1;
        }
    }
    return 0;
}
