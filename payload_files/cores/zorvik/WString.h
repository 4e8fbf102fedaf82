/* WString.h - String, a text that grows as needed
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef WSTRING_H
#define WSTRING_H

#include <stdlib.h>
#include <string.h>
#include <ctype.h>

/* Owns one heap block of characters and lets a sketch append to, compare, search and edit it.
   Construction and assignment copy the characters into the object's own block, which the
   destructor frees, so a copy can change without touching its source. The public append forms all
   lead to the private concat with a count. */
class String {
public:
    String(const char *text = "");
    String(const String &other);
    explicit String(char c);
    explicit String(int value, unsigned char base = 10);
    explicit String(unsigned int value, unsigned char base = 10);
    explicit String(long value, unsigned char base = 10);
    explicit String(unsigned long value, unsigned char base = 10);
    ~String() { free(buffer); }

    String &operator=(const String &other);
    String &operator=(const char *text);
    /* The result of concat is dropped, so a failed allocation shows only as an unchanged length. */
    String &operator+=(const String &other) { concat(other); return *this; }
    String &operator+=(const char *text) { concat(text); return *this; }
    String &operator+=(char c) { char s[2] = { c, 0 }; concat(s); return *this; }
    friend String operator+(const String &a, const String &b);

    unsigned int length() const { return len; }
    bool concat(const String &other) { return concat(other.buffer, other.len); }
    bool concat(const char *text) { return text ? concat(text, strlen(text)) : false; }
    bool equals(const String &other) const;
    bool equalsIgnoreCase(const String &other) const;
    /* A plain C string on the right is first turned into a temporary String, which allocates. */
    bool operator==(const String &other) const { return equals(other); }
    bool operator!=(const String &other) const { return !equals(other); }
    int compareTo(const String &other) const;
    bool startsWith(const String &prefix) const;
    bool endsWith(const String &suffix) const;
    char charAt(unsigned int index) const { return index < len ? buffer[index] : 0; }
    /* Returns a copy of the character, so writing through the brackets does not work; setCharAt
       does that. */
    char operator[](unsigned int index) const { return charAt(index); }
    void setCharAt(unsigned int index, char c) { if (index < len) buffer[index] = c; }
    int indexOf(char c, unsigned int from = 0) const;
    int indexOf(const String &text, unsigned int from = 0) const;
    int lastIndexOf(char c) const;
    /* A start beyond the end is swapped with len by the other form and then yields an empty
       String. */
    String substring(unsigned int from) const { return substring(from, len); }
    String substring(unsigned int from, unsigned int to) const;
    void replace(char find, char with);
    void toLowerCase();
    void toUpperCase();
    void trim();
    long toInt() const { return atol(buffer); }
    /* Points into the live block, so the pointer may go stale once an append makes the text grow. */
    const char *c_str() const { return buffer; }
    void toCharArray(char *out, unsigned int size) const;

private:
    bool concat(const char *text, unsigned int count);
    bool reserve(unsigned int size);
    /* Null until the first reserve succeeds. */
    char *buffer;
    /* Characters that fit without the closing zero; the block is one byte larger. */
    unsigned int capacity;
    unsigned int len;
};
#endif
