// io_of <program> [<argument>...]: runs the program and prints what it wrote,
// as the kernel counts it for that process: the bytes its write calls passed
// (wchar) and the bytes it sent towards the disk (write_bytes), read from
// /proc/<pid>/io once it has exited and before it is reaped.
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: io_of <program> [<argument>...]\n");
        return 2;
    }
    pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    siginfo_t info;
    memset(&info, 0, sizeof info);
    if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT) != 0)
        return 1;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/io", (int)pid);
    FILE *io = fopen(path, "r");
    long long wchar = -1, write_bytes = -1, syscw = -1;
    char key[64];
    long long value;
    while (io && fscanf(io, "%63[^:]: %lld\n", key, &value) == 2) {
        if (strcmp(key, "wchar") == 0)
            wchar = value;
        else if (strcmp(key, "write_bytes") == 0)
            write_bytes = value;
        else if (strcmp(key, "syscw") == 0)
            syscw = value;
    }
    if (io)
        fclose(io);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "io_of: %s failed\n", argv[1]);
        return 1;
    }
    printf("%lld %lld %lld\n", wchar, write_bytes, syscw);
    return wchar < 0 ? 1 : 0;
}
