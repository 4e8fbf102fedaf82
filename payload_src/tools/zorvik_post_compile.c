/*
 * zorvik_post_compile - run by the editor after every build. Checks the new
 * HEX file, tells how much flash it fills, and leaves a request for the
 * Zorvik loader (zorvik.exe), starting the loader when it is not running.
 */
#include <stdlib.h>

#include "zk_serial.h"

// Turns a finished build into a request that the loader can pick up. main takes the options, has
// hex_size scan the HEX file, prints the totals, writes the request to the temp folder and only
// then looks for the loader's window, starting the program if there is none. The exit status is 2
// for bad options, 1 for a failed step and 0 otherwise.
static void usage(void)
{
    fprintf(stderr,
            "usage: zorvik_post_compile -hex=file.hex -tools=folder [-board=id] [-verbose]\n"
            "\n"
            "Hands a freshly built sketch to the Zorvik loader.\n"
            "  -hex=file.hex   the HEX file the build made\n"
            "  -tools=folder   folder of zorvik.exe\n"
            "  -board=id       board the sketch was built for (for example ZORVIK32)\n"
            "  -verbose        print what is done\n");
}

// Counts the data bytes of an Intel HEX file and finds its highest address;
// returns -1 when a record is damaged.
static long hex_size(const char *path, long *highest)
{
    FILE *f = fopen(path, "r");
    if (f == NULL)
        return -1;
    char line[600];
    long total = 0;
    unsigned long base = 0;
    *highest = 0;
    while (fgets(line, sizeof(line), f) != NULL) {
        unsigned count, address, type;
        // The header after the colon is a two-digit count, a four-digit address and a two-digit
        // type: ":10010000" gives 16 bytes at 0x0100, type 0. A line without it, even a blank one,
        // ends the scan with -1.
        if (line[0] != ':' || sscanf(line + 1, "%2x%4x%2x", &count, &address, &type) != 3) {
            fclose(f);
            return -1;
        }
        if (type == 0) {
            total += count;
            // With base 0x10000, address 0x0100 and count 16 this gives 0x10110, just past the
            // record's last byte. Records may come in any order, so the largest value is kept.
            if ((long)(base + address + count) > *highest)
                *highest = (long)(base + address + count);
        } else if (type == 4) {
            unsigned upper;
            // The data starts at index 9, after the colon and eight header digits. A value of 0001
            // makes the base 0x10000 for the data records that follow, until another type 4 record
            // replaces it.
            sscanf(line + 9, "%4x", &upper);
            base = (unsigned long)upper << 16;
        } else if (type == 1) {
            break;
        }
    }
    fclose(f);
    return total;
}

int main(int argc, char **argv)
{
    const char *hex = NULL, *tools = NULL, *board = "ZORVIK32";
    int verbose = 0;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "-hex=", 5) == 0)
            hex = argv[i] + 5;
        else if (strncmp(argv[i], "-tools=", 7) == 0)
            tools = argv[i] + 7;
        else if (strncmp(argv[i], "-board=", 7) == 0)
            board = argv[i] + 7;
        else if (strcmp(argv[i], "-verbose") == 0)
            verbose = 1;
        else {
            usage();
            return 2;
        }
    }
    if (hex == NULL || hex[0] == 0 || tools == NULL) {
        usage();
        return 2;
    }
    long highest = 0;
    long bytes = hex_size(hex, &highest);
    if (bytes < 0) {
        fprintf(stderr, "zorvik_post_compile: %s is missing or damaged\n", hex);
        return 1;
    }
    printf("%s: %ld bytes of code, highest address 0x%05lX\n", hex, bytes, highest);

    char temp[MAX_PATH], request[MAX_PATH];
    if (GetTempPathA(sizeof(temp), temp) == 0)
        snprintf(temp, sizeof(temp), ".\\");
    // No separator is added, because GetTempPathA ends its result with a backslash, as the
    // fallback does.
    snprintf(request, sizeof(request), "%szorvik_loader_request.txt", temp);
    FILE *out = fopen(request, "w");
    if (out == NULL) {
        fprintf(stderr, "zorvik_post_compile: cannot write %s\n", request);
        return 1;
    }
    fprintf(out, "file=%s\nboard=%s\nsize=%ld\n", hex, board, bytes);
    // Closing flushes the request to the file, so it is complete before a new loader starts.
    fclose(out);
    if (verbose)
        printf("Request for the loader written to %s\n", request);

    // The loader keeps running between uploads; start it once.
    if (FindWindowA(NULL, "Zorvik Loader") == NULL) {
        char command[MAX_PATH * 2];
        // The quotes keep a folder with spaces in one piece, since CreateProcessA gets no separate
        // program name and takes it from this line.
        snprintf(command, sizeof(command), "\"%s\\zorvik.exe\" -auto", tools);
        STARTUPINFOA si;
        PROCESS_INFORMATION pi;
        memset(&si, 0, sizeof(si));
        si.cb = sizeof(si);
        if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &si, &pi)) {
            fprintf(stderr, "zorvik_post_compile: cannot start the loader (error %lu)\n", GetLastError());
            return 1;
        }
        // Closing these handles does not stop the loader, which runs on after this program exits.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (verbose)
            printf("Loader started.\n");
    }
    return 0;
}
