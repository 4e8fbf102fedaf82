/*
 * zorvik_restart - waits until a Zorvik board's USB serial port comes back
 * after an upload, so that the serial monitor can reopen it. Prints the port
 * name when it appears.
 */
#include <stdlib.h>

#include "zk_serial.h"

static void usage(void)
{
    fprintf(stderr,
            "usage: zorvik_restart -port=COMn [-timeout=seconds]\n"
            "\n"
            "Waits for the serial port of a Zorvik board to return after an upload.\n"
            "  -port=COMn         the port to wait for\n"
            "  -timeout=seconds   give up after this long (default 15)\n");
}

static int port_present(const char *name)
{
    char names[64][16];
    int count = zk_list_ports(names, 64);
    for (int i = 0; i < count; i++)
        if (_stricmp(names[i], name) == 0)
            return 1;
    return 0;
}

int main(int argc, char **argv)
{
    const char *port_name = NULL;
    int timeout = 15;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "-port=", 6) == 0)
            port_name = argv[i] + 6;
        else if (strncmp(argv[i], "-timeout=", 9) == 0)
            timeout = atoi(argv[i] + 9);
        else {
            usage();
            return 2;
        }
    }
    if (port_name == NULL || port_name[0] == 0 || timeout <= 0) {
        usage();
        return 2;
    }
    // The port first disappears while the bootloader runs, then returns.
    for (int tenth = 0; tenth < timeout * 10; tenth++) {
        if (port_present(port_name)) {
            HANDLE port = zk_open_port(port_name, 9600);
            if (port != INVALID_HANDLE_VALUE) {
                CloseHandle(port);
                printf("%s\n", port_name);
                return 0;
            }
        }
        Sleep(100);
    }
    fprintf(stderr, "zorvik_restart: %s did not come back within %d seconds\n", port_name, timeout);
    return 1;
}
