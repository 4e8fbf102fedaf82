/*
 * Builds a path in the caller's buffer and leaves the reason for a refusal in the shared failure
 * message.
 */
#include "base/path_join.h"

#include <stdio.h>
#include <string.h>

#include "base/limits.h"
#include "base/message.h"
#include "base/unicode.h"

bool join_path(char *out, size_t size, const char *step, const char *folder, const char *name, const char *more,
               size_t more_length)
{
    size_t take = strlen(more);
    if (more_length < take)
        take = more_length;
    int n = snprintf(out, size, "%s%s%.*s", folder, name, (int)take, more);
    // The size test comes first, so that path_chars counts only a path that snprintf wrote whole.
    if (n >= 0 && (size_t)n < size && path_chars(out) <= MAX_PATH_CHARS)
        return true;
    set_failure_message("%s \"%s%s\": the path is longer than %d characters.", step, name, more, MAX_PATH_CHARS);
    return false;
}
