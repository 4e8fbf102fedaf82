// The conversions between the program's UTF-8 and the UTF-16 of the Windows
// calls, texts cut between whole characters, and the path limit counted as
// the system counts it. On Windows the system's own conversions judge the
// exact ones too.
#include <errno.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "opened_root.h"
#include "payload/catalogue.h"
#include "base/limits.h"
#include "base/message.h"
#include "base/unicode.h"
#include "payload/writer.h"
#include "test_support.h"

namespace {

typedef std::vector<unsigned> units;

std::string hex(const std::string &bytes)
{
    std::string out;
    char part[4];
    for (unsigned char c : bytes) {
        snprintf(part, sizeof part, "%02x ", c);
        out += part;
    }
    return out;
}

// UTF-16 of ASCII text.
units ascii(const char *text)
{
    return units(text, text + strlen(text));
}

units joined(units a, const units &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The path's length as the system itself counts it: on Windows the units
// that its own conversion gives.
size_t system_chars(const std::string &path)
{
#if defined(_WIN32)
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), (int)path.size(), nullptr, 0);
    EXPECT_GT(n, 0) << path;
    return (size_t)n;
#else
    return path.size();
#endif
}

const struct {
    const char *utf8;
    units utf16;
} exact[] = {
    {"", {}},
    {"arduino-0022", ascii("arduino-0022")},
    {"\xC5\x81ukasz", joined({0x141}, ascii("ukasz"))},                       // Łukasz
    {"\xE5\xB1\xB1\xE7\x94\xB0", {0x5C71, 0x7530}},                           // 山田
    {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",              // Дмитрий
     {0x414, 0x43C, 0x438, 0x442, 0x440, 0x438, 0x439}},
    {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},                                   // an emoji: a surrogate pair
    {"wide\xEF\xBC\x8F..", joined(joined(ascii("wide"), {0xFF0F}), ascii(".."))},  // a wide solidus, never "/"
    {"Sch\xC3\xBCler", joined(joined(ascii("Sch"), {0xFC}), ascii("ler"))},   // Schüler
    // The edges of each length, and around the surrogates' codes.
    {"\x7F", {0x7F}},
    {"\xC2\x80", {0x80}},
    {"\xDF\xBF", {0x7FF}},
    {"\xE0\xA0\x80", {0x800}},
    {"\xED\x9F\xBF", {0xD7FF}},
    {"\xEE\x80\x80", {0xE000}},
    {"\xEF\xBF\xBF", {0xFFFF}},
    {"\xF0\x90\x80\x80", {0xD800, 0xDC00}},
    {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
};

TEST(Unicode, ExactRoundTrips)
{
    for (const auto &c : exact) {
        SCOPED_TRACE(hex(c.utf8));
        const size_t length = strlen(c.utf8);
        utf16_unit wide[64];
        long n = utf16_from_utf8(c.utf8, length, wide, 64);
        ASSERT_EQ(n, (long)c.utf16.size());
        EXPECT_EQ(units(wide, wide + n), c.utf16);
        EXPECT_EQ(wide[n], 0) << "terminated";
        EXPECT_EQ(utf16_length(c.utf8, length), n);
        char back[64];
        ASSERT_EQ(utf8_from_utf16(wide, (size_t)n, back, sizeof back), (long)length);
        EXPECT_EQ(std::string(back), c.utf8);
        // Shown text is the same text.
        utf16_unit shown[64];
        EXPECT_EQ(utf16_to_show(c.utf8, length, shown, 64), (size_t)n);
        EXPECT_EQ(units(shown, shown + n), c.utf16);
#if defined(_WIN32)
        // The system's strict conversions agree.
        WCHAR system[64];
        int m = length ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8, (int)length, system, 64) : 0;
        EXPECT_EQ(units(system, system + m), c.utf16);
        char system_back[64];
        int k = n ? WideCharToMultiByte(CP_UTF8, 0, wide, (int)n, system_back, sizeof system_back, NULL, NULL) : 0;
        EXPECT_EQ(std::string(system_back, k), c.utf8);
#endif
    }
}

TEST(Unicode, TextThatIsNoUtf8IsRefusedAndShownWithReplacements)
{
    const struct {
        const char *bytes;
        units shown;  // each byte that begins no character: U+FFFD
    } refused[] = {
        {"\x80", {0xFFFD}},                        // a stray continuation byte
        {"\xC0\x80", {0xFFFD, 0xFFFD}},            // an overlong NUL
        {"\xC1\xBF", {0xFFFD, 0xFFFD}},            // overlong
        {"\xE0\x9F\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF0\x8F\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},                            // a high surrogate's code
        {"\xED\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},                            // a low one's
        {"\xED\xA0\xBD\xED\xB8\x80", units(6, 0xFFFD)},                      // a pair spelt as two codes
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},                // beyond U+10FFFF
        {"\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xFF", {0xFFFD}},
        {"a\xE5\xB1", joined(ascii("a"), {0xFFFD, 0xFFFD})},                  // cut short
        {"\xE5\xB1" "A", joined({0xFFFD, 0xFFFD}, ascii("A"))},              // a continuation missing
        {"Lukasz\xE9", joined(ascii("Lukasz"), {0xFFFD})},                    // Latin-1, as Linux names may be
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(hex(r.bytes));
        const size_t length = strlen(r.bytes);
        utf16_unit wide[64];
        errno = 0;
        EXPECT_EQ(utf16_from_utf8(r.bytes, length, wide, 64), -1);
        EXPECT_EQ(errno, EILSEQ);
        EXPECT_EQ(utf16_length(r.bytes, length), -1);
        size_t n = utf16_to_show(r.bytes, length, wide, 64);
        EXPECT_EQ(units(wide, wide + n), r.shown);
    }
}

TEST(Unicode, LoneSurrogatesAreRefused)
{
    const units lone[] = {
        {0xD83D},                  // a high surrogate at the end
        {0xDE00},                  // a low one alone
        {0xD83D, 'a'},             // a high one before a letter
        {0xDE00, 0xD83D},          // the pair the wrong way round
        {'a', 0xDBFF, 0xDBFF, 0xDFFF},
    };
    for (const units &u : lone) {
        SCOPED_TRACE(testing::Message() << std::hex << u[0] << " ...");
        std::vector<utf16_unit> wide(u.begin(), u.end());
        char out[32];
        errno = 0;
        EXPECT_EQ(utf8_from_utf16(wide.data(), wide.size(), out, sizeof out), -1);
        EXPECT_EQ(errno, EILSEQ);
    }
}

TEST(Unicode, WhatDoesNotFitIsRefusedNotCut)
{
    utf16_unit wide[8];
    // "Łukasz": six units and the terminator.
    errno = 0;
    EXPECT_EQ(utf16_from_utf8("\xC5\x81ukasz", 7, wide, 6), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(utf16_from_utf8("\xC5\x81ukasz", 7, wide, 7), 6);
    // Half a surrogate pair is never written: "a" and the emoji need four.
    EXPECT_EQ(utf16_from_utf8("a\xF0\x9F\x98\x80", 5, wide, 3), -1);
    EXPECT_EQ(utf16_from_utf8("a\xF0\x9F\x98\x80", 5, wide, 4), 3);
    // Seven bytes of UTF-8 and the terminator.
    const utf16_unit name[] = {0x141, 'u', 'k', 'a', 's', 'z'};
    char out[8];
    errno = 0;
    EXPECT_EQ(utf8_from_utf16(name, 6, out, 7), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(utf8_from_utf16(name, 6, out, 8), 7);
    // Shown text is cut between whole characters instead.
    EXPECT_EQ(utf16_to_show("a\xF0\x9F\x98\x80z", 6, wide, 3), 1u);
    EXPECT_EQ(wide[1], 0);
}

TEST(Unicode, CutsFallBetweenWholeCharacters)
{
    const struct {
        const char *text;
        size_t at, whole;
    } cuts[] = {
        {"abc", 3, 3},
        {"a\xC5\x81", 2, 1},                   // inside "Ł"
        {"a\xC5\x81", 3, 3},
        {"\xE5\xB1\xB1", 1, 0},                // inside "山"
        {"\xE5\xB1\xB1", 2, 0},
        {"\xE5\xB1\xB1", 3, 3},
        {"a\xF0\x9F\x98\x80", 4, 1},           // inside the emoji
        {"a\xF0\x9F\x98\x80", 5, 5},
        {"", 0, 0},
    };
    for (const auto &c : cuts)
        EXPECT_EQ(whole_characters(c.text, c.at), c.whole) << hex(c.text) << "cut at " << c.at;

    // The message buffer keeps 511 bytes, and no half of a character.
    set_failure_message("%s\xC5\x81", std::string(510, 'm').c_str());
    EXPECT_EQ(std::string(failure_message()), std::string(510, 'm'));
    set_failure_message("%s\xC5\x81z", std::string(509, 'm').c_str());
    EXPECT_EQ(std::string(failure_message()), std::string(509, 'm') + "\xC5\x81");
}

TEST(PathLimit, CountsWhatTheSystemCounts)
{
    // 256 characters of a drive's path and "Ł": 259 UTF-16 units in 260 bytes.
    std::string path = "C:/" + std::string(255, 'a') + "\xC5\x81";
    EXPECT_EQ(path_chars(path.c_str()), system_chars(path));
#if defined(_WIN32)
    EXPECT_EQ(path_chars(path.c_str()), 259u);
    // An emoji is two units, as MAX_PATH counts it.
    EXPECT_EQ(path_chars("C:/\xF0\x9F\x98\x80"), 5u);
#else
    EXPECT_EQ(path_chars(path.c_str()), 260u);
#endif
    // A path of MAX_PATH_CHARS characters fits its field.
    std::string longest;
    for (int i = 0; i < MAX_PATH_CHARS; i++)
        longest += PATH_CHAR_BYTES == 1 ? "a" : "\xE5\xB1\xB1";
    EXPECT_EQ(path_chars(longest.c_str()), (size_t)MAX_PATH_CHARS);
    EXPECT_EQ(longest.size(), (size_t)MAX_PATH_BYTES);

    // The longest start that fits, never half a character.
    const std::string name = "ab\xC5\x81\xF0\x9F\x98\x80";  // "abŁ" and an emoji
    const struct {
        size_t size, chars, windows, elsewhere;
    } prefixes[] = {
        {100, 100, 8, 8}, {100, 2, 2, 2}, {100, 3, 4, 3}, {100, 4, 4, 4}, {100, 5, 8, 5}, {3, 100, 2, 3},
        {7, 100, 4, 7},
    };
    for (const auto &p : prefixes) {
#if defined(_WIN32)
        size_t expected = p.windows;
#else
        size_t expected = p.elsewhere;
#endif
        EXPECT_EQ(path_prefix(name.c_str(), name.size(), p.size, p.chars), expected)
            << p.size << " bytes, " << p.chars << " characters";
    }
}

TEST(PathLimit, TheWriterTakesAsManyCharactersAsTheSystem)
{
    temp_dir dir;
    // Folders whose names take more bytes than characters.
    const std::string root = dir / "\xC5\x81ukasz/\xE5\xB1\xB1\xE7\x94\xB0/\xF0\x9F\x98\x80/";
    make_tree(root);
    ASSERT_TRUE(is_directory(root));
    const std::string sub = "x/";
    const int index = find_payload_entry("dir/text.txt");
    ASSERT_GE(index, 0);
    std::string rel(MAX_PATH_CHARS - system_chars(root + sub), 'n');
    std::string bytes((const char *)payload_data[index], payload_sizes[index]);
    ASSERT_EQ(write_payload_entry(opened_root(root), sub.c_str(), rel.c_str(), index), 0) << failure_message();
    EXPECT_EQ(read_file(root + sub + rel), bytes);
#if defined(_WIN32)
    EXPECT_GT((root + sub + rel).size(), (size_t)MAX_PATH_CHARS) << "more bytes than MAX_PATH, as many units";
#endif
    rel += "n";
    EXPECT_EQ(write_payload_entry(opened_root(root), sub.c_str(), rel.c_str(), index), -1);
    EXPECT_EQ(std::string(failure_message()),
              "Unable to write file \"" + sub + rel + "\": the path is longer than 259 characters.");
    EXPECT_FALSE(file_exists(root + sub + rel));
}

}  // namespace
