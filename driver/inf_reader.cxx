// The INF reader: parses the whole file once into sections, lines, keys and
// fields; names between percent signs are resolved when a text is asked for.
#include "driver/inf_reader.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace {

// A parsed line always has at least one field, possibly empty. Lines of all sections share one
// vector in file order, and next links those of one section, which need not be neighbours.
struct inf_line {
    bool has_key;
    std::string key;
    std::vector<std::string> fields;
    int next;  // the next line of the same section, or -1
};

// Both indices are -1 while the section has no line; last lets a new line be linked without
// walking the chain.
struct inf_section {
    std::string name;
    int first;
    int last;
};

}  // namespace

// Sections and lines refer to each other by index, because a growing vector may move its elements
// and would leave pointers dangling.
struct inf_text {
    std::vector<inf_section> sections;
    std::vector<inf_line> lines;
};

/* ---- Local operations ---- */

static bool same_text_any_case(const char *a, size_t a_len, const char *b, size_t b_len)
{
    if (a_len != b_len)
        return false;
    for (size_t i = 0; i < a_len; i++)
        if (lower_ascii(a[i]) != lower_ascii(b[i]))
            return false;
    return true;
}

static int find_section(const inf_text *inf, const char *name, size_t name_len)
{
    for (size_t i = 0; i < inf->sections.size(); i++) {
        const std::string &s = inf->sections[i].name;
        if (same_text_any_case(s.data(), s.size(), name, name_len))
            return (int)i;
    }
    return -1;
}

// Picks the shortest form that holds the code: 0xE9 is below 0x800 and becomes the two bytes C3
// A9.
static void append_utf8(std::string &out, unsigned long code)
{
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        out += (char)(0xC0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += (char)(0xE0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    } else {
        out += (char)(0xF0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3F));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    }
}

// A Unicode INF (UTF-16 little endian after its byte-order mark) as UTF-8.
static std::string from_utf16le(const unsigned char *bytes, size_t size)
{
    std::string out;
    // A single byte left over at the end is dropped.
    for (size_t i = 0; i + 1 < size; i += 2) {
        unsigned long unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < size) {
            unsigned long low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
                // without its partner skips this and is encoded by itself.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        append_utf8(out, unit);
    }
    return out;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

static bool is_line_end(char c)
{
    return c == '\r' || c == '\n';
}

namespace {

// Parses the text of one INF; every method works on the same position.
class inf_parser {
public:
    // Keeps a reference to the text, which must therefore outlive the parser; inf is filled but
    // not owned.
    inf_parser(const std::string &text, inf_text *inf) : s_(text), n_(text.size()), inf_(inf)
    {
        // A Ctrl-Z ends the file's text.
        size_t z = s_.find('\x1a');
        if (z != std::string::npos)
            n_ = z;
    }

    // Each branch moves the position forward, so the loop ends. False means that the whole INF is
    // refused, and what was parsed up to then must be thrown away by the caller.
    bool parse()
    {
        while (pos_ < n_) {
            char c = s_[pos_];
            if (is_blank(c) || is_line_end(c)) {
                pos_++;
            } else if (c == ';') {
                skip_to_line_end();
            } else if (c == '[') {
                if (!parse_section_name())
                    return false;
            } else {
                if (section_ < 0)
                    return false;  // a line before any section
                parse_line();
            }
        }
        return true;
    }

private:
    void skip_to_line_end()
    {
        while (pos_ < n_ && !is_line_end(s_[pos_]))
            pos_++;
    }

    void skip_blanks()
    {
        while (pos_ < n_ && is_blank(s_[pos_]))
            pos_++;
    }

    // "[name]"; what follows the bracket on that line is read as a new line.
    bool parse_section_name()
    {
        size_t start = ++pos_;
        while (pos_ < n_ && s_[pos_] != ']') {
            // A name has to close on its own line; otherwise the INF is refused.
            if (is_line_end(s_[pos_]))
                return false;
            pos_++;
        }
        if (pos_ >= n_)
            return false;
        std::string name = s_.substr(start, pos_ - start);
        pos_++;
        // A name met before, in whatever letter case, reopens its section, and the lines that
        // follow are added to the end of the earlier ones.
        section_ = find_section(inf_, name.data(), name.size());
        if (section_ < 0) {
            inf_->sections.push_back(inf_section{name, -1, -1});
            section_ = (int)inf_->sections.size() - 1;
        }
        return true;
    }

    // A backslash followed by nothing but blanks up to the line's end joins
    // the next line to this one; the position is then on that next line.
    bool take_continuation()
    {
        // Carriage returns are passed over with the blanks, so a line ending in "\r\n" can be
        // continued too. A backslash with text after it, as in USB\VID_1234, gives false and stays
        // an ordinary character; one at the end of the text counts as a continuation.
        size_t p = pos_ + 1;
        while (p < n_ && (is_blank(s_[p]) || s_[p] == '\r'))
            p++;
        if (p < n_ && s_[p] != '\n')
            return false;
        pos_ = p < n_ ? p + 1 : p;
        skip_blanks();
        return true;
    }

    // One data line: an optional key before "=", then fields between commas.
    // Blanks around a field are dropped, blanks inside it kept, quotes
    // removed ("" inside quotes stands for one quotation mark).
    void parse_line()
    {
        // For the line %a% = DriverInstall, "x y" z ; note the key is "%a%" and the fields are
        // "DriverInstall" and "x y z". The blank before z waits in spaces until z arrives, while
        // the one before the semicolon is never added.
        inf_line line{false, std::string(), std::vector<std::string>(), -1};
        std::string token;
        std::string spaces;  // blanks that count only if more text follows
        bool started = false;
        while (pos_ < n_) {
            char c = s_[pos_];
            if (is_line_end(c) || c == ';')
                break;
            if (c == '"') {
                // Blanks between earlier text and a quote lie inside the field; those before its
                // first text do not.
                if (started)
                    token += spaces;
                spaces.clear();
                started = true;
                pos_++;
                // Commas, semicolons, equals signs and backslashes are plain text in here. A quote
                // left open ends with the line, whose end then stops the outer loop.
                while (pos_ < n_ && !is_line_end(s_[pos_])) {
                    if (s_[pos_] == '"') {
                        if (pos_ + 1 < n_ && s_[pos_ + 1] == '"') {
                            token += '"';
                            pos_ += 2;
                            continue;
                        }
                        pos_++;
                        break;
                    }
                    token += s_[pos_++];
                }
                continue;
            }
            if (c == '\\' && take_continuation())
                continue;
            // Just the first "=" ahead of any comma ends a key: a=b=c has the key "a" and the
            // field "b=c", while a,b=c has no key and the fields "a" and "b=c".
            if (c == '=' && !line.has_key && line.fields.empty()) {
                line.has_key = true;
                line.key = token;
                token.clear();
                spaces.clear();
                started = false;
                pos_++;
                skip_blanks();
                continue;
            }
            if (c == ',') {
                line.fields.push_back(token);
                token.clear();
                spaces.clear();
                started = false;
                pos_++;
                skip_blanks();
                continue;
            }
            if (is_blank(c)) {
                if (started)
                    spaces += c;
                pos_++;
                continue;
            }
            token += spaces;
            spaces.clear();
            token += c;
            started = true;
            pos_++;
        }
        // Runs even when nothing follows the last "=" or comma, so "a=" gets one empty field.
        // string_value relies on this when it takes fields[0].
        line.fields.push_back(token);
        skip_to_line_end();

        int index = (int)inf_->lines.size();
        inf_->lines.push_back(line);
        inf_section &section = inf_->sections[section_];
        // Links the line behind the section's last one, which may come from an earlier part of the
        // file when the section was reopened.
        if (section.last >= 0)
            inf_->lines[section.last].next = index;
        else
            section.first = index;
        section.last = index;
    }

    const std::string &s_;
    // Where reading stops, which is before the end of s_ when a Ctrl-Z was found.
    size_t n_;
    size_t pos_ = 0;
    // Stays -1 until the first header; parse lets no data line through before that, so parse_line
    // can use it as an index.
    int section_ = -1;
    inf_text *inf_;
};

}  // namespace

// The value of a [Strings] key, or NULL when there is none.
static const std::string *string_value(const inf_text *inf, const char *key, size_t key_len)
{
    int section = find_section(inf, "Strings", 7);
    if (section < 0)
        return NULL;
    for (int i = inf->sections[section].first; i >= 0; i = inf->lines[i].next) {
        const inf_line &line = inf->lines[i];
        // The first line with the key wins, and its further fields are ignored; a value with a
        // comma has to be quoted to stay whole.
        if (line.has_key && same_text_any_case(line.key.data(), line.key.size(), key, key_len))
            return &line.fields[0];
    }
    return NULL;
}

// A field with "%name%" replaced by the [Strings] value and "%%" by "%"; an
// unknown name stays as written, percent signs included.
static void resolve_field(const inf_text *inf, const std::string &field, std::string &out)
{
    // With a = X in [Strings] and no b, "%a%-%%-%b%" becomes "X-%-%b%".
    size_t i = 0;
    while (i < field.size()) {
        if (field[i] != '%') {
            out += field[i++];
            continue;
        }
        size_t j = field.find('%', i + 1);
        // A percent sign without a partner is plain text, so the rest is copied as it stands.
        if (j == std::string::npos) {
            out.append(field, i, std::string::npos);
            return;
        }
        if (j == i + 1) {
            out += '%';
        } else {
            // The value goes in as written and is not resolved again, so a string that names
            // itself cannot cause an endless loop.
            const std::string *value = string_value(inf, field.data() + i + 1, j - i - 1);
            if (value)
                out += *value;
            else
                out.append(field, i, j - i + 1);
        }
        i = j + 1;
    }
}

/* ---- Public operations ---- */

inf_text *inf_parse(const char *bytes, size_t size)
{
    // Where char is signed, a byte such as 0xFF would read as negative and never equal the mark's
    // value.
    const unsigned char *b = (const unsigned char *)bytes;
    std::string text;
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        text = from_utf16le(b + 2, size - 2);
    else if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        text.assign(bytes + 3, size - 3);
    else
        text.assign(bytes, size);

    // The result belongs to the caller, who releases it with inf_free; a refused text is released
    // here and gives NULL.
    inf_text *inf = new inf_text;
    inf_parser parser(text, inf);
    if (!parser.parse()) {
        delete inf;
        return NULL;
    }
    return inf;
}

inf_text *inf_read_file(const char *path)
{
    // Binary mode, since text mode on Windows would change line ends and stop at a Ctrl-Z, which
    // would spoil UTF-16 text.
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    std::string bytes;
    char chunk[8192];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    // Asked before fclose, after which the stream may no longer be used. A partly read file is
    // refused instead of being parsed as a shorter INF.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        return NULL;
    return inf_parse(bytes.data(), bytes.size());
}

void inf_free(inf_text *inf)
{
    delete inf;
}

int inf_first_line(const inf_text *inf, const char *section)
{
    int s = find_section(inf, section, strlen(section));
    return s < 0 ? -1 : inf->sections[s].first;
}

int inf_next_line(const inf_text *inf, int line)
{
    // An index of -1, as the lookups give for no line, is accepted and gives -1 again.
    if (line < 0 || (size_t)line >= inf->lines.size())
        return -1;
    return inf->lines[line].next;
}

int inf_find_key(const inf_text *inf, const char *section, const char *key)
{
    size_t key_len = strlen(key);
    for (int i = inf_first_line(inf, section); i >= 0; i = inf->lines[i].next) {
        const inf_line &line = inf->lines[i];
        // Keys are compared as they stand in the file, with names between percent signs
        // unresolved.
        if (line.has_key && same_text_any_case(line.key.data(), line.key.size(), key, key_len))
            return i;
    }
    return -1;
}

bool inf_line_text(const inf_text *inf, int line, char *out, size_t size)
{
    if (line < 0 || (size_t)line >= inf->lines.size())
        return false;
    std::string text;
    const std::vector<std::string> &fields = inf->lines[line].fields;
    for (size_t i = 0; i < fields.size(); i++) {
        if (i > 0)
            text += ',';
        resolve_field(inf, fields[i], text);
    }
    // Fields "a" and "b" make "a,b" and need a size of 4. When the text does not fit, out is left
    // untouched.
    if (text.size() + 1 > size)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool inf_is_win4_style(const inf_text *inf)
{
    int line = inf_find_key(inf, "Version", "Signature");
    // A signature of 64 bytes or more does not fit and counts as no match; the names it is
    // compared with are far shorter.
    char signature[64];
    if (line < 0 || !inf_line_text(inf, line, signature, sizeof signature))
        return false;
    static const char *const win4[] = {"$Chicago$", "$Windows NT$", "$Windows 95$"};
    for (const char *name : win4)
        if (same_text_any_case(signature, strlen(signature), name, strlen(name)))
            return true;
    return false;
}
