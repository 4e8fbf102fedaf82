/*
 * Tests text by fixed ASCII ranges and byte comparison, so bytes of longer UTF-8 characters never
 * count as letters.
 */
#include "base/text.h"

#include <string.h>

bool is_letter_or_digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char lower_ascii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool starts_with(const char *text, const char *prefix, size_t length)
{
    size_t n = strlen(prefix);
    if (length == (size_t)-1)
        return strncmp(text, prefix, n) == 0;
    // The length test keeps memcmp inside text; an empty prefix matches.
    return length >= n && memcmp(text, prefix, n) == 0;
}

bool ends_with(const char *text, const char *suffix)
{
    size_t text_length = strlen(text);
    size_t suffix_length = strlen(suffix);
    // A longer suffix fails before the subtraction could wrap.
    return text_length >= suffix_length && memcmp(text + text_length - suffix_length, suffix, suffix_length) == 0;
}
