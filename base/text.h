// Small tests of text that several rooms share: ASCII only, whatever the
// locale, as names and keys of the catalogue, the rules and the command line
// are matched.
#ifndef ZW_BASE_TEXT_H
#define ZW_BASE_TEXT_H

#include <stddef.h>

bool is_letter_or_digit(char c);
// The lower-case letter of an ASCII upper-case one; any other byte as it is.
char lower_ascii(char c);
// True when text begins with prefix, byte for byte: text ends at its NUL, or
// has length bytes when length is given.
bool starts_with(const char *text, const char *prefix, size_t length = (size_t)-1);
bool ends_with(const char *text, const char *suffix);

#endif
