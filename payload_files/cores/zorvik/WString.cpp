/* WString.cpp - String, a text that grows as needed
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "WString.h"

// Builds, edits and searches a heap-held text that is both counted and zero-terminated.
// Constructors, assignment and + add their characters through the private concat, which asks
// reserve for room, copies the bytes in and then updates len. When memory runs out, reserve fails
// before anything is copied, so an append leaves the old text as it was. Replacing, case changes
// and trimming work in place without allocating.
String::String(const char *text) : buffer(0), capacity(0), len(0)
{
    if (reserve(text ? strlen(text) : 0) && text)
        concat(text);
}

String::String(const String &other) : buffer(0), capacity(0), len(0)
{
    if (reserve(other.len))
        concat(other);
}

String::String(char c) : buffer(0), capacity(0), len(0)
{
    char text[2] = { c, 0 };
    if (reserve(1))
        concat(text);
}

String::String(int value, unsigned char base) : buffer(0), capacity(0), len(0)
{
    // An int is 16 bits on AVR, so base 2 needs at most 16 digits and the closing zero, 17 bytes.
    char text[18];
    itoa(value, text, base);
    if (reserve(strlen(text)))
        concat(text);
}

String::String(unsigned int value, unsigned char base) : buffer(0), capacity(0), len(0)
{
    char text[18];
    utoa(value, text, base);
    if (reserve(strlen(text)))
        concat(text);
}

String::String(long value, unsigned char base) : buffer(0), capacity(0), len(0)
{
    // A long in base 2 needs up to 32 digits and the closing zero, 33 bytes.
    char text[34];
    ltoa(value, text, base);
    if (reserve(strlen(text)))
        concat(text);
}

String::String(unsigned long value, unsigned char base) : buffer(0), capacity(0), len(0)
{
    char text[34];
    ultoa(value, text, base);
    if (reserve(strlen(text)))
        concat(text);
}

bool String::reserve(unsigned int size)
{
    // Capacity leaves out the closing zero, so a null buffer must still be allocated even for size
    // 0.
    if (buffer && capacity >= size)
        return true;
    // The result goes to a separate pointer because a failed realloc leaves the old block
    // allocated; overwriting buffer would lose it.
    char *grown = (char *)realloc(buffer, size + 1);
    if (!grown)
        return false;
    if (!buffer)
        grown[0] = 0;
    buffer = grown;
    capacity = size;
    return true;
}

bool String::concat(const char *text, unsigned int count)
{
    if (!reserve(len + count))
        return false;
    memcpy(buffer + len, text, count);
    len += count;
    buffer[len] = 0;
    return true;
}

String &String::operator=(const String &other)
{
    // Without this test, assigning a String to itself would clear the text before copying it.
    if (this != &other) {
        len = 0;
        if (buffer)
            buffer[0] = 0;
        concat(other);
    }
    return *this;
}

String &String::operator=(const char *text)
{
    len = 0;
    if (buffer)
        buffer[0] = 0;
    concat(text);
    return *this;
}

String operator+(const String &a, const String &b)
{
    String sum(a);
    sum.concat(b);
    return sum;
}

bool String::equals(const String &other) const
{
    return len == other.len && memcmp(buffer, other.buffer, len) == 0;
}

bool String::equalsIgnoreCase(const String &other) const
{
    if (len != other.len)
        return false;
    // Lengths are equal here, so one index stays within both buffers.
    for (unsigned int i = 0; i < len; i++)
        if (tolower(buffer[i]) != tolower(other.buffer[i]))
            return false;
    return true;
}

int String::compareTo(const String &other) const
{
    return strcmp(buffer ? buffer : "", other.buffer ? other.buffer : "");
}

bool String::startsWith(const String &prefix) const
{
    return prefix.len <= len && memcmp(buffer, prefix.buffer, prefix.len) == 0;
}

bool String::endsWith(const String &suffix) const
{
    // Testing the length first keeps the start offset from wrapping: "hello" with "lo" compares 2
    // bytes at offset 3.
    return suffix.len <= len && memcmp(buffer + len - suffix.len, suffix.buffer, suffix.len) == 0;
}

int String::indexOf(char c, unsigned int from) const
{
    for (unsigned int i = from; i < len; i++)
        if (buffer[i] == c)
            return i;
    return -1;
}

int String::indexOf(const String &text, unsigned int from) const
{
    if (from >= len)
        return -1;
    const char *found = strstr(buffer + from, text.buffer);
    // Subtracting buffer gives a position in the whole text, not one counted from the starting
    // point: "an" in "banana" from 2 gives 3.
    return found ? found - buffer : -1;
}

int String::lastIndexOf(char c) const
{
    // The index is signed so that the loop can end below 0; an empty text starts at -1 and is
    // never read.
    for (int i = len - 1; i >= 0; i--)
        if (buffer[i] == c)
            return i;
    return -1;
}

String String::substring(unsigned int from, unsigned int to) const
{
    // Bounds may come in either order: "hello" with 4 and 1 becomes 1 to 4, giving "ell".
    if (from > to) {
        unsigned int t = from;
        from = to;
        to = t;
    }
    String part;
    if (from >= len)
        return part;
    if (to > len)
        to = len;
    part.concat(buffer + from, to - from);
    return part;
}

void String::replace(char find, char with)
{
    for (unsigned int i = 0; i < len; i++)
        if (buffer[i] == find)
            buffer[i] = with;
}

void String::toLowerCase()
{
    for (unsigned int i = 0; i < len; i++)
        buffer[i] = tolower(buffer[i]);
}

void String::toUpperCase()
{
    for (unsigned int i = 0; i < len; i++)
        buffer[i] = toupper(buffer[i]);
}

void String::trim()
{
    unsigned int start = 0;
    while (start < len && isspace(buffer[start]))
        start++;
    unsigned int end = len;
    while (end > start && isspace(buffer[end - 1]))
        end--;
    // Source and target can overlap, which memmove allows and memcpy does not. For "  hi " start
    // is 2 and end is 4, so two characters move to the front.
    memmove(buffer, buffer + start, end - start);
    len = end - start;
    buffer[len] = 0;
}

void String::toCharArray(char *out, unsigned int size) const
{
    // With size 0, size - 1 below would wrap to a huge count.
    if (size == 0)
        return;
    unsigned int n = len < size - 1 ? len : size - 1;
    memcpy(out, buffer, n);
    out[n] = 0;
}
