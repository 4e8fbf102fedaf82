#include "cli/console.h"

#include <unistd.h>

void attach_parent_console(void)
{
}

bool output_is_terminal(void)
{
    return isatty(STDOUT_FILENO) != 0;
}
