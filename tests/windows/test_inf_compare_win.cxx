// Our INF reader against the system's (SetupAPI): for the shipped INF and
// every INF in the system INF folder, section by section, the same lines with
// the same line texts, the same answers for a too small buffer and for lines
// found by key, the same Windows-4 style verdict and the same Version
// fingerprint.
#include <windows.h>
#include <setupapi.h>

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/inf_reader.h"
#include "test_support.h"
#include "test_support_win.h"

namespace {

enum { TEXT_SIZE = 8192 };

bool any_non_ascii(const std::string &text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

// The section names of an INF, by a plain scan for "[name]" at a line start;
// the file is read independently of both readers.
std::vector<std::string> section_names(const std::string &path)
{
    std::string bytes = read_file(path);
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        std::wstring wide((bytes.size() - 2) / 2, L'\0');
        memcpy(&wide[0], bytes.data() + 2, wide.size() * 2);
        bytes = utf8_of(wide.c_str());
    }
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '[')
            continue;
        size_t close = line.find(']', start);
        if (close == std::string::npos)
            continue;
        std::string name = line.substr(start + 1, close - start - 1);
        bool seen = false;
        for (const auto &n : names)
            seen = seen || lstrcmpiA(n.c_str(), name.c_str()) == 0;
        if (!seen && !name.empty())
            names.push_back(name);
    }
    return names;
}

// The system's text of a line: the ANSI call, or for text beyond ASCII the
// wide call in UTF-8 (our reader gives UTF-8; the ANSI code page would not).
bool setup_line_text(INFCONTEXT *line, std::string &out, bool wide, DWORD size = TEXT_SIZE)
{
    if (wide) {
        std::vector<wchar_t> buf(size);
        if (!SetupGetLineTextW(line, nullptr, nullptr, nullptr, buf.data(), size, nullptr))
            return false;
        out = utf8_of(buf.data());
        return true;
    }
    std::vector<char> buf(size);
    if (!SetupGetLineTextA(line, nullptr, nullptr, nullptr, buf.data(), size, nullptr))
        return false;
    out = buf.data();
    return true;
}

std::string setup_key(INFCONTEXT *line, bool wide)
{
    if (wide) {
        wchar_t key[TEXT_SIZE];
        if (!SetupGetStringFieldW(line, 0, key, TEXT_SIZE, nullptr))
            return "";
        return utf8_of(key);
    }
    char key[TEXT_SIZE];
    if (!SetupGetStringFieldA(line, 0, key, sizeof key, nullptr))
        return "";
    return key;
}

bool setup_find_key(HINF inf, const std::string &section, const std::string &key, INFCONTEXT *line,
                    bool wide)
{
    if (!wide)
        return SetupFindFirstLineA(inf, section.c_str(), key.c_str(), line);
    return SetupFindFirstLineW(inf, wide_of(section).c_str(), wide_of(key).c_str(), line);
}

std::string our_line_text(const inf_text *inf, int line, size_t size = TEXT_SIZE)
{
    std::vector<char> buf(size);
    if (!inf_line_text(inf, line, buf.data(), size))
        return "<does not fit>";
    return buf.data();
}

// The Version fingerprint through the system's reader, as the driver logic builds it.
std::string setup_fingerprint(HINF inf, bool wide)
{
    std::string out;
    INFCONTEXT line;
    for (bool more = SetupFindFirstLineA(inf, "Version", nullptr, &line); more;
         more = SetupFindNextLine(&line, &line)) {
        std::string text;
        if (setup_line_text(&line, text, wide))
            out += text;
    }
    return out;
}

std::string our_fingerprint(const inf_text *inf)
{
    std::string out;
    for (int line = inf_first_line(inf, "Version"); line >= 0; line = inf_next_line(inf, line)) {
        std::string text = our_line_text(inf, line);
        if (text != "<does not fit>")
            out += text;
    }
    return out;
}

// The system's reader also puts the folder of a numeric directory ID in
// place of "%12%" and the like; ours leaves them as written (it has no
// Windows folders to give on other systems). The known IDs, from the system's
// own folder calls, so that everything else is compared as it stands.
std::string expand_directory_ids(const std::string &text)
{
    wchar_t wide_windows[MAX_PATH] = L"", wide_system[MAX_PATH] = L"";
    GetWindowsDirectoryW(wide_windows, MAX_PATH);
    GetSystemDirectoryW(wide_system, MAX_PATH);
    const std::string windows = utf8_of(wide_windows), system = utf8_of(wide_system);
    const struct {
        const char *id;
        std::string folder;
    } ids[] = {
        {"%10%", windows},
        {"%11%", system},
        {"%12%", system + "\\drivers"},
        {"%17%", windows + "\\inf"},
    };
    std::string out = text;
    for (const auto &d : ids) {
        for (size_t at = out.find(d.id); at != std::string::npos; at = out.find(d.id, at + d.folder.size()))
            out.replace(at, strlen(d.id), d.folder);
    }
    return out;
}

std::string base_name(const std::string &path)
{
    size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Whether a line of [Strings] has text as its value.
bool is_a_strings_value(const inf_text *inf, const std::string &text)
{
    for (int line = inf_first_line(inf, "Strings"); line >= 0; line = inf_next_line(inf, line)) {
        char value[TEXT_SIZE];
        if (inf_line_text(inf, line, value, sizeof value) && text == value)
            return true;
    }
    return false;
}

struct comparison {
    int sections = 0, lines = 0, directory_ids = 0;
    int lone_field_keys = 0, name_keys = 0;
    std::vector<std::string> keys_only_the_system_finds;
};

void compare_inf(const std::string &path, comparison &count)
{
    SCOPED_TRACE(path);
    inf_text *ours = inf_read_file(path.c_str());
    ASSERT_NE(ours, nullptr) << "our reader cannot read it";
    HINF setup = SetupOpenInfFileW(wide_of(path).c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    EXPECT_EQ(inf_is_win4_style(ours), setup != INVALID_HANDLE_VALUE) << "Windows-4 style";
    if (setup == INVALID_HANDLE_VALUE) {
        inf_free(ours);
        return;
    }
    // Text beyond ASCII is compared through the wide calls in UTF-8, as our
    // reader gives it; the ANSI code page could not hold it all.
    bool wide = any_non_ascii(read_file(path));
    EXPECT_EQ(our_fingerprint(ours), setup_fingerprint(setup, wide)) << "Version fingerprint";

    for (const std::string &section : section_names(path)) {
        SCOPED_TRACE("[" + section + "]");
        count.sections++;
        INFCONTEXT line;
        bool more = SetupFindFirstLineA(setup, section.c_str(), nullptr, &line);
        int our_line = inf_first_line(ours, section.c_str());
        EXPECT_EQ(our_line >= 0, more) << "section has lines";
        int number = 0;
        while (more && our_line >= 0) {
            SCOPED_TRACE("line " + std::to_string(number));
            count.lines++;
            std::string ours_text = our_line_text(ours, our_line);
            std::string setup_text;
            ASSERT_TRUE(setup_line_text(&line, setup_text, wide));
            std::string expanded = expand_directory_ids(ours_text);
            if (expanded != ours_text)
                count.directory_ids++;
            EXPECT_EQ(expanded, setup_text);
            // Exactly room for the text and its terminator fits; one less does not.
            if (!wide && expanded == ours_text) {
                std::string cut;
                DWORD exact = (DWORD)setup_text.size() + 1;
                EXPECT_EQ(our_line_text(ours, our_line, exact), setup_text);
                EXPECT_FALSE(setup_line_text(&line, cut, false, exact - 1));
                EXPECT_EQ(our_line_text(ours, our_line, exact - 1), "<does not fit>");
            }
            // The first line with this line's key is the same line for both,
            // or one that only the system's reader finds, listed for the caller.
            std::string key = setup_key(&line, wide);
            if (!key.empty()) {
                INFCONTEXT keyed;
                ASSERT_TRUE(setup_find_key(setup, section, key, &keyed, wide)) << "key " << key;
                std::string keyed_text;
                setup_line_text(&keyed, keyed_text, wide);
                int our_keyed = inf_find_key(ours, section.c_str(), key.c_str());
                if (our_keyed < 0) {
                    // Two kinds of line the system's reader finds by key and
                    // ours does not: a line of one field without "=" (the
                    // system takes the field for its key), and a key written
                    // as a [Strings] name (the system looks keys up after
                    // resolving names; ours compares them as written).
                    if (SetupGetFieldCount(&line) == 1 && key == setup_text)
                        count.lone_field_keys++;
                    else if (is_a_strings_value(ours, key))
                        count.name_keys++;
                    else
                        count.keys_only_the_system_finds.push_back(base_name(path) + " [" + section + "] " + key);
                } else
                    EXPECT_EQ(expand_directory_ids(our_line_text(ours, our_keyed)), keyed_text)
                        << "key " << key;
            }
            more = SetupFindNextLine(&line, &line);
            our_line = inf_next_line(ours, our_line);
            number++;
        }
        EXPECT_EQ(our_line >= 0, more) << "both readers end the section after " << number << " lines";
    }
    SetupCloseInfFile(setup);
    inf_free(ours);
}

std::string system_inf_folder()
{
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_GT(n, 0u);
    return utf8_of(windows) + "\\inf\\";
}

}  // namespace

#if defined(SHIPPED_INF)
TEST(InfReader, ShippedInfReadsAsTheSystemReadsIt)
{
    comparison count;
    compare_inf(SHIPPED_INF, count);
    EXPECT_GE(count.sections, 12);
    // The shipped INF's one hardware ID, as both readers give the line.
    inf_text *ours = inf_read_file(SHIPPED_INF);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(our_line_text(ours, inf_first_line(ours, "DeviceList")),
              "DriverInstall,USB\\Class_02&SubClass_02&Prot_01");
    inf_free(ours);
}
#endif

TEST(InfReader, EverySystemInfReadsAsTheSystemReadsIt)
{
    std::string folder = system_inf_folder();
    std::vector<std::string> infs = names_in(folder, "*.inf");
    ASSERT_FALSE(infs.empty()) << "no INF in " << folder;
    int files = 0;
    comparison count;
    for (const std::string &name : infs) {
        compare_inf(folder + name, count);
        files++;
    }
    EXPECT_EQ(count.keys_only_the_system_finds, std::vector<std::string>());
    printf("compared %d system INF files: %d sections, %d lines, %d with a directory ID, "
           "%d keys written as names\n",
           files, count.sections, count.lines, count.directory_ids, count.name_keys);
    EXPECT_GT(count.lines, 0);
}

TEST(InfReader, AwkwardInfsReadAsTheSystemReadsThem)
{
    // Quotes, blanks, comments, continuations, [Strings] names, "%%", keys
    // with blanks, a section written twice, and a UTF-16 file.
    comparison count;
    for (const char *name : {"syntax.inf", "unicode.inf"})
        compare_inf(std::string(INF_FIXTURE_DIR) + name, count);
    EXPECT_GE(count.lines, 30);
    // One line of each kind that only the system finds by key.
    EXPECT_EQ(count.lone_field_keys, 1);
    EXPECT_EQ(count.name_keys, 1);
    EXPECT_EQ(count.keys_only_the_system_finds, std::vector<std::string>());
}

TEST(InfReader, SystemFindsBareNamesInItsInfFolder)
{
    // The driver logic opens system INFs by bare name; the system looks for
    // them in its INF folder, where the file compared above lies.
    std::string folder = system_inf_folder();
    std::vector<std::string> infs = names_in(folder, "*.inf");
    ASSERT_FALSE(infs.empty());
    const std::string &name = infs.front();
    HINF by_name = SetupOpenInfFileW(wide_of(name).c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    HINF by_path = SetupOpenInfFileW(wide_of(folder + name).c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    ASSERT_NE(by_path, INVALID_HANDLE_VALUE);
    ASSERT_NE(by_name, INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(setup_fingerprint(by_name, false), setup_fingerprint(by_path, false));
    SetupCloseInfFile(by_name);
    SetupCloseInfFile(by_path);
}
