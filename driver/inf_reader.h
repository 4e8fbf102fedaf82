// Our own reader of Windows INF text: sections, keys, quoted fields, comments,
// line continuations and names between percent signs from [Strings]. Its line
// texts are those that the Windows INF reader gives for the same lines.
#ifndef ZW_DRIVER_INF_READER_H
#define ZW_DRIVER_INF_READER_H

#include <stddef.h>

struct inf_text;

// NULL when the file cannot be opened or read.
inf_text *inf_read_file(const char *path);
inf_text *inf_parse(const char *bytes, size_t size);
void inf_free(inf_text *inf);

// Index of the first line of the section (name in any letter case), or -1
// when the section is missing or empty.
int inf_first_line(const inf_text *inf, const char *section);
// The line after line in the same section, or -1 after the last.
int inf_next_line(const inf_text *inf, int line);
// Index of the first line of the section with that key (any letter case), or -1.
int inf_find_key(const inf_text *inf, const char *section, const char *key);
// The line's fields after its key, joined by commas, names resolved; false
// when the text and its terminator do not fit into size bytes.
bool inf_line_text(const inf_text *inf, int line, char *out, size_t size);
// A Windows-4-style INF: its [Version] Signature names a Windows-4 system.
bool inf_is_win4_style(const inf_text *inf);

#endif
