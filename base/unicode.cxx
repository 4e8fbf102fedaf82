/*
 * Converts text between UTF-8 and UTF-16 and measures it for buffers and path limits. The loops
 * that read UTF-8 forward take one code point at a time from decode and move on by the byte count
 * it reports. They differ in what a bad byte does: the exact conversion and utf16_length fail,
 * while utf16_to_show and path_prefix step over it. put_utf16 checks no room, so its callers test
 * the capacity first. whole_characters needs no decoding and looks only at the last bytes.
 */
#include "base/unicode.h"

#include <errno.h>
#include <string.h>

/* ---- Local operations ---- */

enum : unsigned long {
    REPLACEMENT = 0xFFFD,
    FIRST_HIGH_SURROGATE = 0xD800,
    FIRST_LOW_SURROGATE = 0xDC00,
    LAST_SURROGATE = 0xDFFF,
    FIRST_PAIRED = 0x10000,
};

// The code point of the UTF-8 sequence at s (left bytes there) and its
// length in *bytes; -1 with *bytes 1 for a byte that begins no whole, shortest
// sequence of a code point that UTF-16 can hold.
static long decode(const unsigned char *s, size_t left, size_t *bytes)
{
    *bytes = 1;
    unsigned char c = s[0];
    if (c < 0x80)
        return c;
    size_t n;
    unsigned long code;
    // The second byte's range rules out overlong forms, surrogates and
    // anything beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // Two-byte leads start at C2, because C0 and C1 could only begin overlong forms of codes below
    // 0x80.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
        // E0 A0 80 is 0x800, the first code that needs three bytes; ED 9F BF is 0xD7FF, the last
        // before the surrogates.
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
        // F0 90 80 80 is 0x10000, the first code that needs four bytes; F4 8F BF BF is 0x10FFFF.
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    // *bytes is still 1 here, so a caller that goes on after a failure tries again at the very
    // next byte.
    if (left < n)
        return -1;
    for (size_t i = 1; i < n; i++) {
        if (s[i] < low || s[i] > high)
            return -1;
        // Only the second byte has a narrowed range; later ones may be any continuation byte.
        low = 0x80;
        high = 0xBF;
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        code = (code << 6) | (s[i] & 0x3F);
    }
    *bytes = n;
    return (long)code;
}

// Puts code into out at *units as one unit or a surrogate pair.
static void put_utf16(unsigned long code, utf16_unit *out, size_t *units)
{
    if (code >= FIRST_PAIRED) {
        // 0x1F600 leaves 0xF600: its upper ten bits, 0x3D, make D83D and its lower ten, 0x200,
        // make DE00.
        code -= FIRST_PAIRED;
        out[(*units)++] = (utf16_unit)(FIRST_HIGH_SURROGATE + (code >> 10));
        out[(*units)++] = (utf16_unit)(FIRST_LOW_SURROGATE + (code & 0x3FF));
    } else {
        out[(*units)++] = (utf16_unit)code;
    }
}

/* ---- Public operations ---- */

long utf16_from_utf8(const char *text, size_t length, utf16_unit *out, size_t capacity)
{
    const unsigned char *s = (const unsigned char *)text;
    size_t units = 0;
    for (size_t at = 0; at < length;) {
        size_t bytes;
        long code = decode(s + at, length - at, &bytes);
        if (code < 0) {
            errno = EILSEQ;
            return -1;
        }
        size_t need = (unsigned long)code >= FIRST_PAIRED ? 2 : 1;
        // Equality fails too, since one unit must stay free for the terminator: a capacity of 3
        // holds two units.
        if (units + need >= capacity) {
            errno = ENAMETOOLONG;
            return -1;
        }
        put_utf16((unsigned long)code, out, &units);
        at += bytes;
    }
    // Only an empty text gets here with no capacity, as any character would have failed in the
    // loop.
    if (capacity == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    out[units] = 0;
    return (long)units;
}

long utf8_from_utf16(const utf16_unit *text, size_t length, char *out, size_t size)
{
    size_t used = 0;
    for (size_t at = 0; at < length;) {
        unsigned long code = (unsigned long)text[at];
        size_t step = 1;
        if (code >= FIRST_HIGH_SURROGATE && code <= LAST_SURROGATE) {
            // A high surrogate at the very end gets 0 as its partner, which the range test below
            // refuses.
            unsigned long next = at + 1 < length ? (unsigned long)text[at + 1] : 0;
            if (code >= FIRST_LOW_SURROGATE || next < FIRST_LOW_SURROGATE || next > LAST_SURROGATE) {
                errno = EILSEQ;
                return -1;
            }
            // The reverse of put_utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = FIRST_PAIRED + ((code - FIRST_HIGH_SURROGATE) << 10) + (next - FIRST_LOW_SURROGATE);
            step = 2;
        }
        unsigned char bytes[4];
        size_t n;
        if (code < 0x80) {
            bytes[0] = (unsigned char)code;
            n = 1;
        } else if (code < 0x800) {
            bytes[0] = (unsigned char)(0xC0 | (code >> 6));
            bytes[1] = (unsigned char)(0x80 | (code & 0x3F));
            n = 2;
        } else if (code < FIRST_PAIRED) {
            bytes[0] = (unsigned char)(0xE0 | (code >> 12));
            bytes[1] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = (unsigned char)(0x80 | (code & 0x3F));
            n = 3;
        } else {
            bytes[0] = (unsigned char)(0xF0 | (code >> 18));
            bytes[1] = (unsigned char)(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = (unsigned char)(0x80 | (code & 0x3F));
            n = 4;
        }
        // Tested before the copy, so that a character goes in whole or not at all and a byte stays
        // free for the NUL.
        if (used + n >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(out + used, bytes, n);
        used += n;
        at += step;
    }
    if (size == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    out[used] = '\0';
    return (long)used;
}

size_t utf16_to_show(const char *text, size_t length, utf16_unit *out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    const unsigned char *s = (const unsigned char *)text;
    size_t units = 0;
    for (size_t at = 0; at < length;) {
        size_t bytes;
        long code = decode(s + at, length - at, &bytes);
        unsigned long shown = code < 0 ? (unsigned long)REPLACEMENT : (unsigned long)code;
        size_t need = shown >= FIRST_PAIRED ? 2 : 1;
        // Stopping here is no error: what fitted is terminated below, and the result does not tell
        // that text was cut.
        if (units + need >= capacity)
            break;
        put_utf16(shown, out, &units);
        // After a bad byte this is 1, so a cut sequence such as E2 82 shows as two replacements.
        at += bytes;
    }
    out[units] = 0;
    return units;
}

long utf16_length(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    long units = 0;
    for (size_t at = 0; at < length;) {
        size_t bytes;
        long code = decode(s + at, length - at, &bytes);
        if (code < 0)
            return -1;
        units += (unsigned long)code >= FIRST_PAIRED ? 2 : 1;
        at += bytes;
    }
    return units;
}

size_t whole_characters(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    // The last byte that begins a character, among the last four.
    size_t start = length;
    // Four steps back are enough, as a sequence has at most three continuation bytes after its
    // lead.
    for (size_t back = 1; back <= 4 && back <= length; back++) {
        if ((s[length - back] & 0xC0) != 0x80) {
            start = length - back;
            break;
        }
    }
    // Either the text is empty or its last four bytes are all continuation bytes; there is no lead
    // to cut at.
    if (start == length)
        return length;
    unsigned char lead = s[start];
    // For a text that ends in E2 82 the lead wants 3 bytes and 2 are there, so both are dropped.
    size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - start < wanted ? start : length;
}

size_t path_chars(const char *path)
{
    size_t length = strlen(path);
#if defined(_WIN32)
    long units = utf16_length(path, length);
    return units < 0 ? length : (size_t)units;
#else
    return length;
#endif
}

size_t path_prefix(const char *text, size_t length, size_t size, size_t chars)
{
#if defined(_WIN32)
    const unsigned char *s = (const unsigned char *)text;
    size_t at = 0, units = 0;
    while (at < length) {
        size_t bytes;
        long code = decode(s + at, length - at, &bytes);
        // A bad byte takes one byte and one unit, so it never stops the count by itself.
        size_t need = code >= 0 && (unsigned long)code >= FIRST_PAIRED ? 2 : 1;
        if (at + bytes > size || units + need > chars)
            break;
        at += bytes;
        units += need;
    }
    return at;
#else
    (void)text;
    // One character is one byte here, so the smaller limit decides.
    size_t most = size < chars ? size : chars;
    return length < most ? length : most;
#endif
}
