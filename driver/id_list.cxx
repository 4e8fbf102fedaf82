/*
 * Walks a run of strings that an empty one ends, so neither an empty list nor an empty ID gives a
 * match.
 */
#include "driver/id_list.h"

#include <string.h>

/* ---- Local operations ---- */

static char upper_ascii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

static bool same_any_case(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (upper_ascii(*a) != upper_ascii(*b))
            return false;
    // True when both strings ended together; a mere prefix fails here.
    return *a == *b;
}

/* ---- Public operations ---- */

bool id_list_contains(const char *list, const char *id)
{
    for (const char *at = list; *at; at += strlen(at) + 1)
        if (same_any_case(at, id))
            return true;
    return false;
}
