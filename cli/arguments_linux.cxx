#include "cli/arguments.h"

bool utf8_arguments(int *argc, char ***argv)
{
    return true;
}
