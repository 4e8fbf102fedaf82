// The text of names and paths: UTF-8 inside the program on every system, and
// UTF-16 at the Windows calls. The conversions are exact: a text that the
// other form cannot hold as it is (bytes that are no UTF-8, a surrogate
// without its partner) is refused, never given a look-alike letter or "?".
#ifndef ZW_BASE_UNICODE_H
#define ZW_BASE_UNICODE_H

#include <stddef.h>
#include <wchar.h>

// One UTF-16 unit: on Windows the calls' own WCHAR.
#if WCHAR_MAX == 0xFFFF
typedef wchar_t utf16_unit;
#else
typedef char16_t utf16_unit;
#endif

// The UTF-16 of length bytes of UTF-8 text, terminated, in out (room for
// capacity units with the terminator): the units written without the
// terminator, or -1 with errno EILSEQ (no UTF-8: a stray or missing
// continuation byte, an overlong form, a surrogate's code, beyond U+10FFFF)
// or ENAMETOOLONG (it does not fit).
long utf16_from_utf8(const char *text, size_t length, utf16_unit *out, size_t capacity);

// The UTF-8 of length UTF-16 units, terminated, in out (size bytes with the
// terminator): the bytes written without the terminator, or -1 with errno
// EILSEQ (a lone surrogate) or ENAMETOOLONG.
long utf8_from_utf16(const utf16_unit *text, size_t length, char *out, size_t size);

// For text that is only shown, never used as a name: as utf16_from_utf8,
// but each byte that is no UTF-8 shows as U+FFFD, and a text that does not
// fit is cut between whole characters. The units written.
size_t utf16_to_show(const char *text, size_t length, utf16_unit *out, size_t capacity);

// The UTF-16 units that length bytes of UTF-8 take; -1 when they are no UTF-8.
long utf16_length(const char *text, size_t length);

// length, less a UTF-8 sequence that length cuts short at the end of text:
// where a text cut at length bytes is cut between whole characters.
size_t whole_characters(const char *text, size_t length);

// A path's length as the system counts it against its path limit: UTF-16
// units on Windows (a text that is no UTF-8 counts its bytes; no file call
// takes it), bytes elsewhere, where names are bytes.
size_t path_chars(const char *path);

// The longest start of text (length bytes) that takes at most size bytes
// and at most chars characters as path_chars counts them; on Windows it ends
// between whole characters.
size_t path_prefix(const char *text, size_t length, size_t size, size_t chars);

#endif
