// Linux: driver files and protected folders need the effective user root.
#include "driver/admin.h"

#include <unistd.h>

bool is_administrator(void)
{
    return geteuid() == 0;
}
