// write_stream <file> <bytes>: writes that many bytes to a new file in one
// stream and flushes it onto the disk once. The physical floor of an install
// that writes the same bytes.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: write_stream <file> <bytes>\n");
        return 2;
    }
    long long left = atoll(argv[2]);
    static char piece[1 << 20];
    memset(piece, 'z', sizeof piece);
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    while (left > 0) {
        size_t n = left < (long long)sizeof piece ? (size_t)left : sizeof piece;
        if (write(fd, piece, n) != (ssize_t)n) {
            perror(argv[1]);
            return 1;
        }
        left -= (long long)n;
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
