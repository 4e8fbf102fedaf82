// flushed_writes <file> <bytes> <count>: writes bytes into the file count
// times, over the same blocks, each time flushed onto the disk: the least
// that one commit per class member costs when each commit must be on the
// disk before the next (the install's archive commits, less their archive
// work), against one stream flushed once.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: flushed_writes <file> <bytes> <count>\n");
        return 2;
    }
    size_t size = (size_t)atoll(argv[2]);
    int count = atoi(argv[3]);
    std::vector<char> bytes(size > 0 ? size : 1, 'z');
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    for (int i = 0; i < count; i++) {
        if (pwrite(fd, bytes.data(), size, 0) != (ssize_t)size || fsync(fd) != 0) {
            perror(argv[1]);
            return 1;
        }
    }
    return close(fd) == 0 ? 0 : 1;
}
