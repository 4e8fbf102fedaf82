// Text for the user on standard output or standard error, in the program's
// UTF-8. A Windows console shows it through the console's own UTF-16 call; a
// file or a pipe gets the UTF-8 bytes, with no byte-order mark. Elsewhere the
// bytes go out as they are.
#ifndef ZW_BASE_TEXT_OUT_H
#define ZW_BASE_TEXT_OUT_H

#include <stdio.h>

#include "base/message.h"

// printf's format and arguments onto stream; the bytes of the text, or -1.
int print_text(FILE *stream, const char *format, ...) ZW_PRINTF(2, 3);

#endif
