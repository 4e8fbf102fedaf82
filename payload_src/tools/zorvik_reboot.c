/*
 * zorvik_reboot - asks a Zorvik board that runs a sketch with USB serial to
 * start its bootloader, so that the loader can program a new sketch.
 *
 * The board's USB serial code watches for the host setting the line rate to
 * 150 baud; it then detaches from USB and jumps to the bootloader.
 */
#include <stdlib.h>

#include "zk_serial.h"

#define REBOOT_BAUD 150

static void usage(void)
{
    fprintf(stderr,
            "usage: zorvik_reboot -port=COMn [-wait=ms]\n"
            "\n"
            "Asks the Zorvik board on serial port COMn to start its bootloader.\n"
            "  -port=COMn   the board's USB serial port (see zorvik_gateway -list)\n"
            "  -wait=ms     time to wait for the board to leave the port (default 500)\n");
}

int main(int argc, char **argv)
{
    const char *port_name = NULL;
    int wait_ms = 500;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "-port=", 6) == 0)
            port_name = argv[i] + 6;
        else if (strncmp(argv[i], "-wait=", 6) == 0)
            wait_ms = atoi(argv[i] + 6);
        else {
            usage();
            return 2;
        }
    }
    if (port_name == NULL || port_name[0] == 0) {
        usage();
        return 2;
    }
    HANDLE port = zk_open_port(port_name, REBOOT_BAUD);
    if (port == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "zorvik_reboot: cannot open %s (error %lu)\n", port_name, GetLastError());
        return 1;
    }
    // Dropping DTR after the rate change makes the board act on it at once.
    EscapeCommFunction(port, CLRDTR);
    CloseHandle(port);
    Sleep(wait_ms < 0 ? 0 : (DWORD)wait_ms);
    printf("Reboot request sent to %s\n", port_name);
    return 0;
}
