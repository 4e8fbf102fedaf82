/*
 * zorvik_gateway - relays a Zorvik board's serial port to a local TCP port,
 * so that the editor's serial monitor can use the board without a native
 * serial library. A client connects to 127.0.0.1:28541, sends "OPEN COMn",
 * and from then on every byte passes through. A line that starts with a NUL
 * byte is a command for the gateway itself ("BAUD rate").
 */
#include <winsock2.h>
#include <stdlib.h>

#include "zk_serial.h"

// Bridges one TCP client at a time to a serial port. main reads the options, listens on the
// loopback address and passes each accepted client to serve, which takes the opening line, opens
// the port and starts port_to_client on a second thread. That thread then carries board data to
// the socket, while serve carries socket data to the board and picks out gateway commands. Both
// work on the same socket and port handle.
#define GATEWAY_PORT 28541

static void usage(void)
{
    fprintf(stderr,
            "usage: zorvik_gateway [-list] [-port=tcp-port]\n"
            "\n"
            "  -list            print the serial ports, one per line, and exit\n"
            "  -port=tcp-port   listen on this local TCP port (default 28541)\n");
}

struct relay {
    SOCKET client;
    HANDLE port;
};

// Copies everything that the board sends to the client until either side closes.
static DWORD WINAPI port_to_client(LPVOID arg)
{
    struct relay *r = (struct relay *)arg;
    char buffer[512];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(r->port, buffer, sizeof(buffer), &got, NULL))
            break;
        // A read can succeed with no bytes, for example after a serial timeout, so zero means read
        // again, not end of data.
        if (got > 0 && send(r->client, buffer, (int)got, 0) <= 0)
            break;
    }
    // Once relaying has begun, the socket is closed only here; this also makes a recv waiting in
    // serve fail, which ends its loop.
    closesocket(r->client);
    return 0;
}

static void gateway_command(HANDLE port, const char *line)
{
    if (strncmp(line, "BAUD ", 5) == 0) {
        DCB dcb;
        memset(&dcb, 0, sizeof(dcb));
        dcb.DCBlength = sizeof(dcb);
        if (GetCommState(port, &dcb)) {
            // Starting from the current settings changes the rate and keeps parity and data bits.
            // strtoul stops at the first non-digit, so "BAUD 115200" followed by a carriage return
            // still gives 115200.
            dcb.BaudRate = (DWORD)strtoul(line + 5, NULL, 10);
            SetCommState(port, &dcb);
        }
    }
}

static void serve(SOCKET client)
{
    char line[64];
    int used = 0;
    while (used < (int)sizeof(line) - 1) {
        // Reading single bytes leaves everything after the newline in the socket for the relay
        // loop. "OPEN COM3" ends with used at 9, and line + 5 is then "COM3".
        int got = recv(client, line + used, 1, 0);
        if (got <= 0) {
            closesocket(client);
            return;
        }
        if (line[used] == '\n')
            break;
        used++;
    }
    line[used] = 0;
    if (strncmp(line, "OPEN ", 5) != 0) {
        closesocket(client);
        return;
    }
    HANDLE port = zk_open_port(line + 5, 9600);
    if (port == INVALID_HANDLE_VALUE) {
        const char *msg = "cannot open port\n";
        send(client, msg, (int)strlen(msg), 0);
        closesocket(client);
        return;
    }
    struct relay r = { client, port };
    HANDLE reader = CreateThread(NULL, 0, port_to_client, &r, 0, NULL);
    char buffer[512];
    char command[64];
    // This state outlives one recv, so a command split across two reads is still put together.
    int in_command = 0, command_len = 0;
    for (;;) {
        int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        for (int i = 0; i < got; i++) {
            char c = buffer[i];
            if (in_command) {
                if (c == '\n') {
                    command[command_len] = 0;
                    gateway_command(port, command);
                    in_command = 0;
                } else if (command_len < (int)sizeof(command) - 1) {
                    // Characters past the 63rd are dropped, but the command still lasts until its
                    // newline.
                    command[command_len++] = c;
                }
            } else if (c == 0) {
                in_command = 1;
                command_len = 0;
            } else {
                DWORD put = 0;
                WriteFile(port, &c, 1, &put, NULL);
            }
        }
    }
    CloseHandle(port);
    WaitForSingleObject(reader, 2000);
    CloseHandle(reader);
}

int main(int argc, char **argv)
{
    int tcp_port = GATEWAY_PORT;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-list") == 0) {
            char names[64][16];
            int count = zk_list_ports(names, 64);
            for (int n = 0; n < count; n++)
                printf("%s\n", names[n]);
            return 0;
        } else if (strncmp(argv[i], "-port=", 6) == 0) {
            tcp_port = atoi(argv[i] + 6);
        } else {
            usage();
            return 2;
        }
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        fprintf(stderr, "zorvik_gateway: no network stack\n");
        return 1;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    struct sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons((u_short)tcp_port);
    // Only local programs may reach the board.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener == INVALID_SOCKET || bind(listener, (struct sockaddr *)&address, sizeof(address)) != 0 ||
        listen(listener, 4) != 0) {
        fprintf(stderr, "zorvik_gateway: cannot listen on port %d\n", tcp_port);
        return 1;
    }
    printf("zorvik_gateway listening on 127.0.0.1:%d\n", tcp_port);
    for (;;) {
        SOCKET client = accept(listener, NULL, NULL);
        if (client == INVALID_SOCKET)
            break;
        // serve returns only when its client is finished, so further clients wait in the listen
        // queue.
        serve(client);
    }
    closesocket(listener);
    WSACleanup();
    return 0;
}
