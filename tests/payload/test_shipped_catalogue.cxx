/*
 * Checks the catalogue built into the program against the files it was made from and against the
 * layout its readers count on. The catalogue is three parallel arrays of names, sizes and bytes;
 * the tests reach a row by its index or copy its bytes out by name through entry_text. Several
 * tests write entries to a temporary folder and let javac, cksum or ImageMagick judge them, so
 * these tools must be installed. The tests share no changing state and can run in any order. Index
 * ranges are written out in more than one test, so adding or moving a row means adjusting each of
 * them.
 */
#include <string.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "test_support.h"

// The bytes of one catalogue entry, found by name; fails the test when missing.
static std::string entry_text(const std::string &name)
{
    int i = find_payload_entry(name.c_str());
    // EXPECT with a separate return, because the ASSERT macros compile only in functions that
    // return void. The caller goes on with an empty string, but the test is already marked as
    // failed.
    EXPECT_GE(i, 0) << name;
    if (i < 0)
        return std::string();
    // The length is passed explicitly: entries have no terminator, and programs, classes and
    // pictures contain NUL bytes.
    return std::string(reinterpret_cast<const char *>(payload_data[i]), payload_sizes[i]);
}

// A text shorter than the prefix gives false without a length check: compare clamps the count to
// the text's end, and "cores" against "cores/" is then unequal.
static bool starts_with(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The length check must come first. With a shorter text the subtraction would wrap round to a huge
// position and compare would throw out_of_range.
static bool ends_with(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The end mark closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b". A last
// line without its mark is kept, and an empty text gives no lines.
static std::vector<std::string> split(const std::string &text, const std::string &end)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t at = text.find(end, start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + end.size();
    }
    return lines;
}

// The cast is needed because tolower is undefined for negative values, which a plain char can
// hold.
static std::string lower(std::string text)
{
    for (char &c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// Every row of the shipped catalogue is the file of that name in payload_files/.
TEST(ShippedCatalogue, EveryEntryEqualsItsFile)
{
    std::set<std::string> names;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        SCOPED_TRACE(payload_names[i]);
        // insert reports false for a name already in the set, so a duplicate row fails here.
        EXPECT_TRUE(names.insert(payload_names[i]).second);
        std::string disk;
        ASSERT_TRUE(read_file(std::string(PAYLOAD_DIR) + payload_names[i], disk));
        // Fatal, so that memcmp below does not run past the shorter of the two.
        ASSERT_EQ(payload_sizes[i], disk.size());
        EXPECT_EQ(0, memcmp(payload_data[i], disk.data(), disk.size()));
        EXPECT_EQ(find_payload_entry(payload_names[i]), i);
    }
}

// Each family fills exactly its index range, in the installation order.
TEST(ShippedCatalogue, FamiliesFillTheirIndexRanges)
{
    // One family covers the rows first to last, both included. The membership tests are lambdas
    // without captures, which is what lets them convert to plain function pointers.
    struct family {
        int first, last;
        const char *what;
        bool (*member)(const std::string &);
    };
    static const family families[] = {
        {0, 5, "tools", [](const std::string &n) { return n.find('/') == std::string::npos && ends_with(n, ".exe"); }},
        {6, 6, "driver INF", [](const std::string &n) { return n == "cdc_acm_class.inf"; }},
        {7, 14, "0022 Java sources", [](const std::string &n) {
             // The search starts at 5, just behind "0022/", so a second slash rules out anything
             // in a subfolder. For "1.0-rc1/" the same position is 8.
             return starts_with(n, "0022/") && ends_with(n, ".java") && n.find('/', 5) == std::string::npos; }},
        {15, 22, "1.0-rc1 Java sources", [](const std::string &n) {
             return starts_with(n, "1.0-rc1/") && ends_with(n, ".java") && n.find('/', 8) == std::string::npos; }},
        {23, 23, "0022 keywords", [](const std::string &n) { return n == "0022/keywords.txt"; }},
        {24, 24, "1.0-rc1 keywords", [](const std::string &n) { return n == "1.0-rc1/keywords.txt"; }},
        {25, 122, "0022/WINDOWS/", [](const std::string &n) { return starts_with(n, "0022/WINDOWS/"); }},
        {123, 223, "1.0-rc1/WINDOWS/", [](const std::string &n) { return starts_with(n, "1.0-rc1/WINDOWS/"); }},
        {224, 263, "0022 libraries", [](const std::string &n) { return starts_with(n, "0022/libraries/"); }},
        {264, 273, "1.0-rc1 libraries", [](const std::string &n) { return starts_with(n, "1.0-rc1/libraries/"); }},
        {274, 276, "0022 examples", [](const std::string &n) { return starts_with(n, "0022/examples/"); }},
        {277, 279, "1.0-rc1 examples", [](const std::string &n) { return starts_with(n, "1.0-rc1/examples/"); }},
        {280, 304, "Zorvik examples", [](const std::string &n) {
             // examples/Zorvik/{group}/{sketch}/{file}
             return starts_with(n, "examples/Zorvik/") && std::count(n.begin(), n.end(), '/') == 4; }},
        {305, 342, "cores/zorvik/", [](const std::string &n) {
             return starts_with(n, "cores/zorvik/") && std::count(n.begin(), n.end(), '/') == 2; }},
        {343, 377, "USB-type cores", [](const std::string &n) {
             // The closing slash belongs to each name: without it "usb_hid" would also accept
             // files of usb_hid_old.
             static const char *const cores[] = {"usb_serial/", "usb_hid/", "usb_midi/", "usb_disk/",
                                                 "usb_hid_old/", "usb_disk_old/"};
             for (const char *core : cores)
                 if (starts_with(n, std::string("cores/") + core) && std::count(n.begin(), n.end(), '/') == 2)
                     return true;
             return false; }},
        {378, 623, "optional libraries", [](const std::string &n) { return starts_with(n, "libraries/"); }},
        {624, 627, "wizard pictures", [](const std::string &n) {
             return n == "final.png" || n == "screenshot.png" || n == "zorvik_icon.png" || n == "zorvik_main.png"; }},
        {628, 628, "0022 board list", [](const std::string &n) { return n == "0022/boards.txt"; }},
        {629, 629, "1.0-rc1 board list", [](const std::string &n) { return n == "1.0-rc1/boards.txt"; }},
    };
    // Fatal, because the loop below reads names up to index 629 and would run past the array if
    // the catalogue were shorter.
    ASSERT_EQ(630, PAYLOAD_COUNT);
    // Proves that the ranges have no gap or overlap: the tools end at 5, so the INF must start at
    // 6, and the last family ends at 629, which has to leave 630, the row count.
    int expected_next = 0;
    for (const family &f : families) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(expected_next, f.first);
        for (int i = f.first; i <= f.last; i++)
            EXPECT_TRUE(f.member(payload_names[i])) << i << " " << payload_names[i];
        expected_next = f.last + 1;
    }
    EXPECT_EQ(PAYLOAD_COUNT, expected_next);
    EXPECT_STREQ("zorvik.exe", payload_names[0]);
}

// Each release's WINDOWS folder: the manifest, the class members, the rules file, the location map.
TEST(ShippedCatalogue, ClassMembersOfEachRelease)
{
    // members counts the class files only. For 0022 the manifest is row 25, the 95 classes are
    // rows 26 to 120, and the two text files follow at 121 and 122, where the WINDOWS family ends.
    struct release {
        const char *tag;
        int first, members;
    };
    for (const release &r : {release{"0022", 25, 95}, release{"1.0-rc1", 123, 98}}) {
        SCOPED_TRACE(r.tag);
        std::string windows = std::string(r.tag) + "/WINDOWS/";
        EXPECT_EQ(windows + "META-INF/MANIFEST.MF", payload_names[r.first]);
        int debug = 0;
        for (int i = r.first + 1; i <= r.first + r.members; i++) {
            std::string n = payload_names[i];
            EXPECT_TRUE(starts_with(n, windows + "processing/app/") && ends_with(n, ".class")) << n;
            // debug/ lies below processing/app/, so these classes are also part of the members
            // count.
            if (starts_with(n, windows + "processing/app/debug/"))
                debug++;
            // A class file begins with the magic number CAFEBABE.
            EXPECT_EQ(0, memcmp(payload_data[i], "\xCA\xFE\xBA\xBE", 4)) << n;
        }
        EXPECT_EQ(4, debug);
        EXPECT_EQ(windows + "directory_criteria.txt", payload_names[r.first + r.members + 1]);
        EXPECT_EQ(windows + "locations.txt", payload_names[r.first + r.members + 2]);
    }
}

// The class members are exactly what javac makes of the release's Java sources.
TEST(ShippedCatalogue, JavaSourcesCompileIntoTheClassMembers)
{
    for (const char *tag : {"0022", "1.0-rc1"}) {
        SCOPED_TRACE(tag);
        // A new folder for each release, so that classes compiled for one cannot turn up in the
        // listing of the other.
        temp_dir dir;
        std::string sources;
        for (int i = 0; i < PAYLOAD_COUNT; i++) {
            std::string n = payload_names[i];
            // Takes only sources directly in the release's folder. The search begins behind the
            // tag and its slash, so a .java file in a deeper folder is left out.
            if (starts_with(n, std::string(tag) + "/") && ends_with(n, ".java") &&
                n.find('/', strlen(tag) + 1) == std::string::npos) {
                std::string file = n.substr(strlen(tag) + 1);
                write_file(dir / file, entry_text(n));
                sources += " " + shell_quote(dir / file);
            }
        }
        int status = -1;
        // The --release option needs JDK 9 or later. Error output is joined to the normal output
        // so that a failed compilation shows javac's messages in the assertion.
        std::string out = run_command("javac --release 8 -nowarn -d " + shell_quote(dir / "classes") + sources +
                                      " 2>&1", &status);
        ASSERT_EQ(0, status) << out;
        std::set<std::string> made, shipped;
        std::istringstream list(run_command("cd " + shell_quote(dir / "classes") + " && find . -name '*.class'"));
        std::string line;
        // find prints paths such as "./processing/app/Base.class"; dropping the first two
        // characters and adding the prefix gives "0022/WINDOWS/processing/app/Base.class", the
        // form of the catalogue's names.
        while (std::getline(list, line))
            made.insert(std::string(tag) + "/WINDOWS/" + line.substr(2));
        for (int i = 0; i < PAYLOAD_COUNT; i++) {
            std::string n = payload_names[i];
            if (starts_with(n, std::string(tag) + "/WINDOWS/") && ends_with(n, ".class"))
                shipped.insert(n);
        }
        // Only names are compared, since the bytes can differ from one javac to another. Nested
        // and anonymous classes get files of their own, such as Base$10.class, so adding one to a
        // source also calls for a new row.
        EXPECT_EQ(made, shipped);
    }
}

// Every name that the installer's texts and rules quote is in the catalogue.
TEST(ShippedCatalogue, QuotedNamesExist)
{
    static const char *const quoted[] = {
        "zorvik.exe", "zorvik_post_compile.exe", "zorvik_reboot.exe", "zorvik_restart.exe",
        "zorvik_gateway.exe", "mkdiskimg.exe", "cdc_acm_class.inf",
        "final.png", "screenshot.png", "zorvik_icon.png", "zorvik_main.png",
        "0022/WINDOWS/processing/app/Base$10.class", "0022/WINDOWS/processing/app/Base.class",
        "0022/WINDOWS/processing/app/Editor.class", "1.0-rc1/WINDOWS/processing/app/Base.class",
        "1.0-rc1/WINDOWS/processing/app/Editor.class", "0022/WINDOWS/META-INF/MANIFEST.MF",
        "0022/WINDOWS/directory_criteria.txt", "1.0-rc1/WINDOWS/directory_criteria.txt",
        "0022/WINDOWS/locations.txt", "1.0-rc1/WINDOWS/locations.txt",
        "0022/Editor.java", "0022/keywords.txt", "1.0-rc1/keywords.txt",
        "1.0-rc1/examples/1.Basics/Blink/Blink.pde", "examples/Zorvik/Tutorial1/Blink/Blink.pde",
        "cores/zorvik/binary.h", "0022/libraries/ArduinoTestSuite/ArduinoTestSuite.h",
        "0022/boards.txt", "1.0-rc1/boards.txt",
    };
    // Zero counts as found, because row 0 is zorvik.exe; only a negative index means missing.
    for (const char *name : quoted)
        EXPECT_GE(find_payload_entry(name), 0) << name;
}

// Sizes and names: one empty entry, the loader the biggest, no core file that
// would read as an obsolete-file marker, names of printable ASCII only.
TEST(ShippedCatalogue, SizesAndNames)
{
    int empty = 0, blanks = 0;
    uint32_t biggest = 0;
    int biggest_at = -1;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        std::string n = payload_names[i];
        SCOPED_TRACE(n);
        if (payload_sizes[i] == 0)
            empty++;
        // Strictly greater, so the first of several equally big entries would win. If every entry
        // were empty, biggest_at would stay -1, which is checked before it is used as an index.
        if (payload_sizes[i] > biggest) {
            biggest = payload_sizes[i];
            biggest_at = i;
        }
        if (n.find(' ') != std::string::npos)
            blanks++;
        // Taken as unsigned char so that bytes above 0x7f fail the upper bound instead of turning
        // negative. The backslash is printable but excluded, as folders in these names are
        // separated by forward slashes.
        for (unsigned char c : n)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7e && c != '\\');
        if (starts_with(n, "cores/")) {
            // The marker text has 27 characters and the file one byte more, which is not looked
            // at. The size is tested first, so memcmp never reads past a shorter entry.
            EXPECT_FALSE(payload_sizes[i] == 28 && memcmp(payload_data[i], "// this file no longer used", 27) == 0);
        }
    }
    EXPECT_EQ(1, empty);
    EXPECT_EQ(1, blanks);
    ASSERT_GE(biggest_at, 0);
    EXPECT_STREQ("zorvik.exe", payload_names[biggest_at]);
}

// The tools are 32-bit Windows console programs, which run on 32- and 64-bit
// Windows alike, and explain their use.
TEST(ShippedCatalogue, ToolsAreWindowsProgramsWithAUsageText)
{
    // Reads a little-endian number, starting with its last byte: 4C 01 becomes 0x01 << 8 | 0x4C,
    // which is 0x14C. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended over
    // the rest of the value.
    auto at = [](const std::string &bytes, size_t offset, int size) {
        uint32_t value = 0;
        for (int k = size - 1; k >= 0; k--)
            value = value << 8 | (uint8_t)bytes[offset + k];
        return value;
    };
    for (int i = 0; i <= 5; i++) {
        std::string n = payload_names[i];
        SCOPED_TRACE(n);
        std::string exe = entry_text(n);
        // The DOS header is 0x40 bytes long, and its last field, the four bytes at 0x3c, holds the
        // offset of the PE header.
        ASSERT_GT(exe.size(), 0x40u);
        EXPECT_EQ("MZ", exe.substr(0, 2));
        uint32_t pe = at(exe, 0x3c, 4);
        // The furthest read below ends at pe + 26: 4 bytes of signature, 20 of file header, then
        // the 2 bytes that tell PE32 from PE32+.
        ASSERT_LT(pe + 26, exe.size());
        // The length is given because the string would otherwise end at the first NUL, after "PE".
        EXPECT_EQ(std::string("PE\0\0", 4), exe.substr(pe, 4));
        EXPECT_EQ(0x14cu, at(exe, pe + 4, 2)) << "machine: i386";
        EXPECT_EQ(0x10bu, at(exe, pe + 24, 2)) << "optional header: PE32";
        // Without its last four characters "zorvik.exe" gives "usage: zorvik". The text is
        // searched for as plain bytes in the file, so a packed program or one with UTF-16 texts
        // would not pass.
        std::string usage = "usage: " + n.substr(0, n.size() - 4);
        EXPECT_NE(std::string::npos, exe.find(usage));
    }
}

// The release rules: 15 directives and the final empty line; the last two
// carry the release's numbers and cksum's view of our own classes.
TEST(ShippedCatalogue, RulesFilesMatchTheClasses)
{
    // n1 and n2 are the checksum and size of the release's own class. They are kept as text
    // because they are only pasted into a line or compared with cksum's printed output.
    struct rule {
        const char *tag, *member;
        const char *n1, *n2;
    };
    static const rule rules[] = {
        {"0022", "Base", "2140901068", "37991"},
        {"0022", "Editor", "128901874", "38274"},
        {"1.0-rc1", "Base", "905554177", "38379"},
        {"1.0-rc1", "Editor", "1658854732", "38988"},
    };
    // These 13 lines and the two built from the rules make up the 15 directives. lib/core.jar is
    // listed twice, and both lines must stay, since the whole text is compared in order.
    static const char *const common[] = {
        "file:arduino.exe", "file:rxtxSerial.dll", "file:cygwin1.dll", "file:lib/core.jar",
        "file:lib/RXTXcomm.jar", "file:lib/core.jar", "file:lib/keywords.txt",
        "file:hardware/arduino/boards.txt", "dir:hardware/arduino/cores", "dir:libraries",
        "dir:hardware/tools/avr/bin", "dir:reference", "dir:examples",
    };
    temp_dir dir;
    // Sizes of our classes from both releases, under keys such as "0022Base", kept for the
    // comparison after the loop.
    std::map<std::string, std::string> sizes;
    for (const char *tag : {"0022", "1.0-rc1"}) {
        SCOPED_TRACE(tag);
        std::string text = entry_text(std::string(tag) + "/WINDOWS/directory_criteria.txt");
        std::string expected;
        for (const char *line : common)
            expected += std::string(line) + "\n";
        for (const rule &r : rules) {
            if (strcmp(r.tag, tag) != 0)
                continue;
            std::string member = std::string("processing/app/") + r.member + ".class";
            std::string cls = entry_text(std::string(tag) + "/WINDOWS/" + member);
            std::string file = dir / (std::string(tag) + "_" + r.member + ".class");
            write_file(file, cls);
            int status = -1;
            // Reading from standard input makes cksum print just the checksum and the size,
            // without a file name.
            std::istringstream out(run_command("cksum < " + shell_quote(file), &status));
            ASSERT_EQ(0, status);
            std::string sum, size;
            out >> sum >> size;
            EXPECT_EQ(std::to_string(cls.size()), size);
            // With equal sizes only the checksum would be left to tell our class from the
            // release's own.
            EXPECT_NE(r.n2, size) << "our class must not pass for the release's own";
            sizes[std::string(tag) + r.member] = size;
            // The line holds the jar, the release's checksum and size, our checksum and size, and
            // the member's path. Our two numbers are worked out here from the shipped class, so a
            // recompiled class fails the test until the rules file is updated with it.
            expected += "zipcksum:lib/pde.jar " + std::string(r.n1) + " " + r.n2 + " " + sum + " " + size + " " +
                        member + "\n";
        }
        expected += "\n";
        EXPECT_EQ(expected, text);
    }
    // Only one release can pass for a folder that we installed into.
    EXPECT_NE(sizes["0022Base"], sizes["1.0-rc1Base"]);
    EXPECT_NE(sizes["0022Editor"], sizes["1.0-rc1Editor"]);
}

// The location maps, byte for byte.
TEST(ShippedCatalogue, LocationMapsAreExact)
{
    // One text serves both releases. Tabs and the two empty lines at the end count as well,
    // because the entries are compared whole.
    const std::string expected =
        "# OS_WINDOWS\n"
        "\n"
        "# location to install binary tools\n"
        "TOOL_SUBDIR\t\t\"hardware/tools/avr/bin/\"\n"
        "\n"
        "# location of the libraries\n"
        "LIBRARY_SUBDIR\t\t\"libraries/\"\n"
        "\n"
        "# location of the cores\n"
        "CORES_SUBDIR\t\t\"hardware/zorvik/cores/\"\n"
        "\n"
        "# location of the keywords file\n"
        "KEYWORDS_SUBDIR\t\t\"lib/\"\n"
        "\n"
        "# location of the examples\n"
        "EXAMPLES_SUBDIR\t\t\"examples/\"\n"
        "\n"
        "# location of boards.txt\n"
        "BOARDS_SUBDIR\t\t\"hardware/zorvik/\"\n"
        "\n"
        "# jar file that contains Compiler.class, etc\n"
        "ARDUINO_JAR_FILE\t\"lib/pde.jar\"\n"
        "\n"
        "\n";
    EXPECT_EQ(expected, entry_text("0022/WINDOWS/locations.txt"));
    EXPECT_EQ(expected, entry_text("1.0-rc1/WINDOWS/locations.txt"));
}

// The board lists: menu titles, an empty line, then Zorvik board properties
// with options for the three menus; five empty lines, LF, a final newline.
TEST(ShippedCatalogue, BoardListsHaveTheirShape)
{
    // Both numbers depend on the exact contents, so an edit to a board list usually has to be
    // followed by new values here.
    struct list {
        const char *name;
        size_t properties, bytes;
    };
    for (const list &l : {list{"0022/boards.txt", 302, 14056}, list{"1.0-rc1/boards.txt", 313, 14435}}) {
        SCOPED_TRACE(l.name);
        std::string text = entry_text(l.name);
        EXPECT_EQ(l.bytes, text.size());
        EXPECT_EQ(std::string::npos, text.find('\r'));
        ASSERT_TRUE(ends_with(text, "\n"));
        // An empty line at the very end would be counted among the five below; a single final
        // newline adds none.
        EXPECT_FALSE(ends_with(text, "\n\n"));
        std::vector<std::string> lines = split(text, "\n");
        // Fatal, because the first four lines are read by index next.
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ("menu.usb=USB Type", lines[0]);
        EXPECT_EQ("menu.speed=CPU Speed", lines[1]);
        EXPECT_EQ("menu.keys=Keyboard Layout", lines[2]);
        EXPECT_EQ("", lines[3]);
        size_t properties = 0, empty = 0;
        std::map<std::string, std::set<std::string>> keys;
        // Starts at 3 and not 4, so that the empty line after the menu titles is one of the five.
        for (size_t i = 3; i < lines.size(); i++) {
            const std::string &line = lines[i];
            if (line.empty()) {
                empty++;
                continue;
            }
            properties++;
            // The first dot ends the board's name and the first equals sign ends the key, so later
            // ones may occur in the value. Both are checked for npos before they are used in
            // arithmetic.
            size_t dot = line.find('.'), equals = line.find('=');
            ASSERT_NE(std::string::npos, dot) << line;
            ASSERT_NE(std::string::npos, equals) << line;
            EXPECT_LT(dot, equals) << line;
            EXPECT_TRUE(starts_with(line, "zorvik")) << line;
            EXPECT_LT(equals + 1, line.size()) << line;
            // Files the key under its board. In "zorvik.build.mcu=x" the dot is at 6 and the
            // equals sign at 16, so the key is the 9 characters from 7 on, "build.mcu".
            keys[line.substr(0, dot)].insert(line.substr(dot + 1, equals - dot - 1));
        }
        EXPECT_EQ(l.properties, properties);
        EXPECT_EQ(5u, empty);
        EXPECT_FALSE(keys.empty());
        for (const auto &board : keys) {
            SCOPED_TRACE(board.first);
            for (const char *key : {"name", "upload.maximum_size", "build.mcu", "build.core", "build.board"})
                EXPECT_TRUE(board.second.count(key)) << key;
            // Options are keys below the menu's name, so a prefix is looked for and one hit is
            // enough. The list of prefixes matches the three titles at the top of the file.
            for (const char *menu : {"menu.usb.", "menu.speed.", "menu.keys."}) {
                bool option = false;
                for (const std::string &key : board.second)
                    option |= starts_with(key, menu);
                EXPECT_TRUE(option) << menu;
            }
        }
    }
}

// The driver INF: CR LF lines, a comment block, the sections in order with their lines.
TEST(ShippedCatalogue, DriverInfSections)
{
    std::string text = entry_text("cdc_acm_class.inf");
    ASSERT_TRUE(ends_with(text, "\r\n"));
    // Checks both directions, a LF without CR and a CR without LF, so that splitting at CR LF
    // afterwards leaves no stray line-end characters inside a line.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "LF without CR at byte " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR without LF at byte " << i;
        }
    }
    std::vector<std::string> lines = split(text, "\r\n");
    ASSERT_FALSE(lines.empty());
    // If the first line were empty, index 0 would yield the string's terminating NUL, and this
    // would fail without reading out of bounds.
    EXPECT_EQ(';', lines[0][0]);

    // Lines of each section, empty lines left out; comment lines before the first section.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    // Sections are collected in a vector of pairs, not in a map, so their order is kept and a
    // repeated heading would show up as an extra section.
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (line[0] == '[') {
            sections.push_back({line, {}});
            continue;
        }
        // Only the lines before the first heading must be comments. A comment inside a section is
        // kept like any other line, which is why ;CatalogFile is among the expected lines of
        // [Version].
        if (sections.empty()) {
            EXPECT_EQ(';', line[0]) << line;
        } else {
            sections.back().second.push_back(line);
        }
    }
    // The same device line is expected in all three device lists, so a change of the match has to
    // be made in each of them.
    const std::string device = "%DEVNAME%=DriverInstall,USB\\Class_02&SubClass_02&Prot_01";
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"[Version]", {"Signature=\"$Windows NT$\"", "Class=Ports", "ClassGuid={4D36E978-E325-11CE-BFC1-08002BE10318}",
                       "Provider=%MFGNAME%", "DriverVer=01/01/2008,1.0.0.0", ";CatalogFile=cdc_acm_class.cat"}},
        {"[Manufacturer]", {"%MFGNAME%=DeviceList, NTamd64"}},
        {"[DeviceList]", {device}},
        {"[DeviceList.NTamd64]", {device}},
        {"[DeviceList.NTia64]", {device}},
        {"[SourceDisksNames]", {"1=%CD1NAME%"}},
        {"[SourceDisksFiles]", {}},
        {"[DestinationDirs]", {"DefaultDestDir=12"}},
        {"[DriverInstall]", {"Include=mdmcpq.inf", "CopyFiles=FakeModemCopyFileSection", "AddReg=DriverAddReg"}},
        {"[DriverAddReg]", {"HKR,,EnumPropPages32,,\"msports.dll,SerialPortPropPageProvider\""}},
        {"[DriverInstall.Services]", {"Include=mdmcpq.inf", "AddService=usbser,0x00000002,LowerFilter_Service_Inst"}},
    };
    // The one extra section is [Strings], which is checked by itself because the manufacturer's
    // name is not laid down here. Being fatal, this also keeps the index below within sections.
    ASSERT_EQ(expected.size() + 1, sections.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(expected[i].first, sections[i].first);
        EXPECT_EQ(expected[i].second, sections[i].second) << expected[i].first;
    }
    const auto &strings = sections.back();
    EXPECT_EQ("[Strings]", strings.first);
    ASSERT_EQ(3u, strings.second.size());
    // The value must be quoted and not empty. MFGNAME="" has 10 characters, so more are required;
    // this also rejects a lone quote, which would satisfy both the prefix and the suffix test.
    EXPECT_TRUE(starts_with(strings.second[0], "MFGNAME=\"") && ends_with(strings.second[0], "\"") &&
                strings.second[0].size() > strlen("MFGNAME=\"\""))
        << strings.second[0];
    EXPECT_EQ("DEVNAME=\"USB Serial (Communication Class, Abstract Control Model)\"", strings.second[1]);
    EXPECT_EQ("CD1NAME=\"No CDROM required, usbser.sys is provided by Windows\"", strings.second[2]);
}

// What ImageMagick reads in a PNG entry: "width height colour-type bit-depth interlace".
static std::string png_facts(const temp_dir &dir, const std::string &name)
{
    // The file name is always the same, so each call overwrites the picture of the call before.
    std::string file = dir / "picture.png";
    write_file(file, entry_text(name));
    int status = -1;
    // The two -orig properties give the colour type and bit depth from the file's header. Anything
    // ImageMagick prints as a warning ends up in the result too, and so spoils the comparison with
    // the expected facts.
    std::string out = run_command("identify -format '%w %h %[png:IHDR.color-type-orig] "
                                  "%[png:IHDR.bit-depth-orig] %[interlace]' " + shell_quote(file) + " 2>&1",
                                  &status);
    EXPECT_EQ(0, status) << out;
    return out;
}

// The PNG colour types are 2 for RGB and 6 for RGB with alpha. "144 312 2 8 None" is therefore a
// picture 144 wide and 312 high, without alpha, 8 bits a channel and not interlaced.
TEST(ShippedCatalogue, WizardPicturesAsTheWindowWantsThem)
{
    struct picture {
        const char *name, *facts;
    };
    static const picture pictures[] = {
        {"screenshot.png", "144 312 2 8 None"},
        {"zorvik_main.png", "320 113 6 8 None"},
        {"zorvik_icon.png", "100 60 6 8 None"},
        {"final.png", "490 242 6 8 None"},
    };
    temp_dir dir;
    for (const picture &p : pictures)
        EXPECT_EQ(p.facts, png_facts(dir, p.name)) << p.name;
}

// The optional libraries: 23 folders in case-insensitive alphabetical order,
// 12 pictures (palette, RGB and RGB with alpha) no taller than 110 pixels,
// 21 descriptions of at most 198 bytes.
TEST(ShippedCatalogue, OptionalLibrariesPicturesAndDescriptions)
{
    std::vector<std::string> libraries;
    std::vector<std::string> pictures, descriptions;
    size_t files = 0;
    // The 246 rows of this range must add up to 213 files in library folders, 12 pictures and 21
    // descriptions.
    for (int i = 378; i <= 623; i++) {
        std::string rest = std::string(payload_names[i]).substr(strlen("libraries/"));
        size_t slash = rest.find('/');
        // Without another slash the row lies directly in libraries/ and must be a picture or
        // description, stored without its extension for comparison with the folder names.
        if (slash == std::string::npos) {
            if (ends_with(rest, ".png"))
                pictures.push_back(rest.substr(0, rest.size() - 4));
            else if (ends_with(rest, ".txt"))
                descriptions.push_back(rest.substr(0, rest.size() - 4));
            else
                ADD_FAILURE() << payload_names[i];
            continue;
        }
        files++;
        std::string name = rest.substr(0, slash);
        // A changed folder name starts a new library. If that name is already in the list, the
        // library's files are not all next to each other.
        if (libraries.empty() || libraries.back() != name) {
            EXPECT_EQ(libraries.end(), std::find(libraries.begin(), libraries.end(), name))
                << name << " comes back after another library";
            libraries.push_back(name);
        }
    }
    EXPECT_EQ(213u, files);
    ASSERT_EQ(23u, libraries.size());
    for (size_t i = 1; i < libraries.size(); i++)
        EXPECT_LT(lower(libraries[i - 1]), lower(libraries[i]));
    // At least one neighbouring pair must be out of order when case counts. ASCII puts capitals
    // first, so "apple" before "Zed" is sorted only if case is ignored, and this shows that the
    // check above can tell the two orders apart.
    bool mixed_case_order = false;
    for (size_t i = 1; i < libraries.size(); i++)
        mixed_case_order |= libraries[i - 1] > libraries[i];
    EXPECT_TRUE(mixed_case_order) << "the order should differ from a case-sensitive one";

    EXPECT_EQ(12u, pictures.size());
    EXPECT_EQ(21u, descriptions.size());
    temp_dir dir;
    std::set<std::string> types;
    for (const std::string &name : pictures) {
        SCOPED_TRACE(name);
        // A picture must belong to a library that has a folder, but not every library needs one:
        // there are 12 for 23.
        EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), name));
        std::istringstream facts(png_facts(dir, "libraries/" + name + ".png"));
        int width = 0, height = 0, depth = 0;
        std::string type, interlace;
        // The order must follow the format in png_facts, with the type before the depth. If
        // identify prints something else, the numbers stay or become 0 and the height check fails.
        facts >> width >> height >> type >> depth >> interlace;
        EXPECT_GT(height, 0);
        EXPECT_LE(height, 110);
        EXPECT_LE(width, 244);
        EXPECT_EQ(8, depth);
        types.insert(type);
    }
    // Each of the three colour types has to occur, and no other. The extra parentheses keep the
    // macro from taking the commas in the braces as separators of its arguments.
    EXPECT_EQ((std::set<std::string>{"2", "3", "6"}), types);
    for (const std::string &name : descriptions) {
        SCOPED_TRACE(name);
        EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), name));
        std::string text = entry_text("libraries/" + name + ".txt");
        EXPECT_GT(text.size(), 0u);
        EXPECT_LE(text.size(), 198u);
        // Carriage returns and tabs fail as well, since LF is the only control character allowed.
        for (unsigned char c : text)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << "plain text with LF line ends";
    }
}

// The editor's keyword lists: "word TAB KEYWORDn or LITERAL1" lines and comments.
TEST(ShippedCatalogue, KeywordListsAreWordsAndKinds)
{
    for (const char *name : {"0022/keywords.txt", "1.0-rc1/keywords.txt"}) {
        SCOPED_TRACE(name);
        int words = 0;
        for (const std::string &line : split(entry_text(name), "\n")) {
            if (line.empty() || line[0] == '#')
                continue;
            // Splits at the first tab, and all the rest must be exactly one of the four kinds. A
            // second tab, another column or a carriage return at the end therefore fails.
            size_t tab = line.find('\t');
            ASSERT_NE(std::string::npos, tab) << line;
            std::string kind = line.substr(tab + 1);
            EXPECT_TRUE(kind == "KEYWORD1" || kind == "KEYWORD2" || kind == "KEYWORD3" || kind == "LITERAL1") << line;
            words++;
        }
        // Keeps a list that is empty or holds only comments from passing, as the loop would then
        // have checked nothing.
        EXPECT_GT(words, 20);
    }
}
