// Serial port helpers shared by the Zorvik command-line tools (Windows).
#ifndef ZK_SERIAL_H
#define ZK_SERIAL_H

#include <windows.h>
#include <stdio.h>
#include <string.h>

// Opens "COMn" (any number, through the \\.\ device prefix) at the given rate;
// returns INVALID_HANDLE_VALUE when the port cannot be opened.
static inline HANDLE zk_open_port(const char *name, DWORD baud)
{
    char path[64];
    snprintf(path, sizeof(path), "\\\\.\\%s", name);
    HANDLE port = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (port == INVALID_HANDLE_VALUE)
        return port;
    DCB dcb;
    memset(&dcb, 0, sizeof(dcb));
    dcb.DCBlength = sizeof(dcb);
    if (GetCommState(port, &dcb)) {
        dcb.BaudRate = baud;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        SetCommState(port, &dcb);
    }
    COMMTIMEOUTS timeouts;
    memset(&timeouts, 0, sizeof(timeouts));
    timeouts.ReadIntervalTimeout = 50;
    timeouts.ReadTotalTimeoutConstant = 500;
    timeouts.WriteTotalTimeoutConstant = 1000;
    SetCommTimeouts(port, &timeouts);
    return port;
}

// Lists the COM ports that Windows knows (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM)
// into names, one per row of 16 characters; returns how many were found.
static inline int zk_list_ports(char names[][16], int max)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    for (DWORD i = 0; count < max; i++) {
        char value_name[256];
        DWORD name_len = sizeof(value_name);
        BYTE data[16];
        DWORD data_len = sizeof(data) - 1;
        DWORD type = 0;
        if (RegEnumValueA(key, i, value_name, &name_len, NULL, &type, data, &data_len) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        data[data_len] = 0;
        snprintf(names[count], 16, "%s", (const char *)data);
        count++;
    }
    RegCloseKey(key);
    return count;
}

#endif
