// Our INF reader: the line texts it gives must be those of the Windows reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/inf_reader.h"
#include "test_support.h"

namespace {

// Line texts of a section in file order; "<unreadable>" for a line whose text fails.
std::vector<std::string> texts(const inf_text *inf, const char *section)
{
    std::vector<std::string> out;
    char text[8192];
    // Lines are handled by number and a negative number ends the walk, so a missing section gives
    // an empty vector.
    for (int line = inf_first_line(inf, section); line >= 0; line = inf_next_line(inf, line))
        out.push_back(inf_line_text(inf, line, text, sizeof text) ? text : "<unreadable>");
    return out;
}

std::vector<std::string> parse_texts(const std::string &bytes, const char *section)
{
    // The length is passed along because UTF-16 input contains null bytes, at which a plain C
    // string would end.
    inf_text *inf = inf_parse(bytes.data(), bytes.size());
    EXPECT_NE(nullptr, inf) << bytes;
    if (!inf)
        return {};
    std::vector<std::string> out = texts(inf, section);
    // The texts are copies by now, so they outlive the parsed INF, which the caller of inf_parse
    // has to free.
    inf_free(inf);
    return out;
}

using lines = std::vector<std::string>;

}  // namespace

TEST(inf_reader, driver_inf_lines_come_out_as_windows_gives_them)
{
    inf_text *inf = inf_read_file(FIXTURE_DIR "cdc_acm_class.inf");
    ASSERT_NE(nullptr, inf);
    EXPECT_TRUE(inf_is_win4_style(inf));
    // Each text is what follows the key, with the quotes removed.
    EXPECT_EQ((lines{"$Windows NT$", "Ports", "{4D36E978-E325-11CE-BFC1-08002BE10318}", "Zorvik Test Works",
                     "01/01/2008,1.0.0.0"}),
              texts(inf, "Version"));
    EXPECT_EQ((lines{"DriverInstall,USB\\Class_02&SubClass_02&Prot_01"}), texts(inf, "DeviceList"));
    EXPECT_EQ((lines{"DriverInstall,USB\\Class_02&SubClass_02&Prot_01"}), texts(inf, "DeviceList.NTamd64"));
    EXPECT_EQ((lines{"DeviceList,NTamd64"}), texts(inf, "Manufacturer"));
    EXPECT_EQ((lines{"HKR,,EnumPropPages32,,msports.dll,SerialPortPropPageProvider"}), texts(inf, "DriverAddReg"));
    EXPECT_EQ((lines{"mdmcpq.inf", "usbser,0x00000002,LowerFilter_Service_Inst"}),
              texts(inf, "DriverInstall.Services"));
    EXPECT_EQ((lines{"No CDROM required, usbser.sys is provided by Windows"}), texts(inf, "SourceDisksNames"));
    // A section without lines counts as missing.
    EXPECT_EQ(-1, inf_first_line(inf, "SourceDisksFiles"));
    EXPECT_EQ(-1, inf_first_line(inf, "NoSuchSection"));
    inf_free(inf);
}

// Commas separate fields, blanks around a field go and blanks inside it stay, and quotes protect
// blanks, commas and semicolons. The first equals sign ends the key, unless a comma comes before
// it: in a,b=c there is no key and the whole line is text.
TEST(inf_reader, field_rules)
{
    struct {
        const char *line;
        const char *text;
    } cases[] = {
        {"Key = value", "value"},
        {"  a , b ,c  ", "a,b,c"},
        {"Key=two  words  inside ,x", "two  words  inside,x"},
        {"Key=\"  quoted blanks  \"", "  quoted blanks  "},
        {"Key=\"say \"\"hi\"\"\"", "say \"hi\""},
        {"Key=\"a,b\",c", "a,b,c"},
        {"Key=ab\"cd\"ef", "abcdef"},
        {"Key=value ; a comment", "value"},
        {"Key=\"semi;colon\"", "semi;colon"},
        {"Key=", ""},
        {"Key=a=b", "a=b"},
        {"a,b=c", "a,b=c"},
        {"HKR,,Name,,", "HKR,,Name,,"},
        {"Key=USB\\VID_1209", "USB\\VID_1209"},
        {"Key=first \\\r\n    second", "first second"},
        {"Key=first,\\  \r\nsecond", "first,second"},
        {"Key=%NAME%", "Zorvik"},
        {"Key=%name%-%NAME%", "Zorvik-Zorvik"},
        {"Key=100%%", "100%"},
        {"Key=%UNKNOWN%", "%UNKNOWN%"},
        {"Key=50% off", "50% off"},
        {"Key=%LIST%", "a, b"},
        {"Key=\"%NAME%\"", "Zorvik"},
    };
    for (const auto &c : cases) {
        // Each line is parsed in an INF of its own with the same two strings. LIST holds a comma,
        // which comes out as plain text after the replacement, and %name% shows that string names
        // ignore letter case.
        std::string inf = std::string("[Test]\r\n") + c.line + "\r\n[Strings]\r\nNAME=\"Zorvik\"\r\nLIST=\"a, b\"\r\n";
        // Comparing with a list of one text also checks the number of lines: a continued line
        // counts as one, and Key= is a line with empty text.
        EXPECT_EQ((lines{c.text}), parse_texts(inf, "Test")) << c.line;
    }
}

TEST(inf_reader, sections_comments_and_file_forms)
{
    // Section names in any case; a section given twice is one section.
    EXPECT_EQ((lines{"1", "2", "3"}), parse_texts("[Sec]\na=1\n[Other]\nx\n[SEC]\nb=2\r\nc=3\n", "sec"));
    // Comments and blank lines are no lines; a line ends at LF, CR LF or CR.
    EXPECT_EQ((lines{"x", "y", "z"}), parse_texts("; top\n[S]\n\n  ; inside\nx\r\ny\rz", "S"));
    // What follows a section name on its line is a line of that section.
    EXPECT_EQ((lines{"tail", "next"}), parse_texts("[S] tail\nnext\n", "S"));
    // A Ctrl-Z ends the text.
    EXPECT_EQ((lines{"kept"}), parse_texts("[S]\nkept\n\x1a" "dropped\n", "S"));
    // UTF-8 with its mark, and UTF-16 little endian.
    EXPECT_EQ((lines{"v"}), parse_texts("\xEF\xBB\xBF[S]\nk=v\n", "S"));
    // The byte order mark comes first, then each character as its low byte and a zero high byte.
    // The byte C3 thus becomes C3 00, which is U+00C3 and comes out as the two bytes C3 83.
    std::string wide = "\xFF\xFE";
    for (char c : std::string("[S]\r\nk=w\xC3\r\n"))
        wide += c, wide += '\0';
    // "\xC3" stands for the code point U+00C3 here, which comes out as UTF-8.
    EXPECT_EQ((lines{"w\xC3\x83"}), parse_texts(wide, "S"));
}

TEST(inf_reader, malformed_files_do_not_open)
{
    // Text stands before the first section, a header lacks its bracket at the line end, or the
    // file ends inside a header. The first and last also hold a good [S], so one bad place refuses
    // the whole file.
    const char *bad[] = {"line before any section\n[S]\nx\n", "[Unclosed\nx\n", "[S]\nx\n[Open"};
    for (const char *text : bad)
        EXPECT_EQ(nullptr, inf_parse(text, strlen(text))) << text;
    EXPECT_EQ(nullptr, inf_read_file(FIXTURE_DIR "no-such.inf"));
}

TEST(inf_reader, text_must_fit_with_its_terminator)
{
    const char bytes[] = "[S]\nk=abcd\n";
    // The length leaves out the null that ends the literal, which is not part of the file.
    inf_text *inf = inf_parse(bytes, sizeof bytes - 1);
    ASSERT_NE(nullptr, inf);
    int line = inf_first_line(inf, "S");
    char out[8] = "-------";
    // The text abcd needs five bytes with its terminator, so a size of 4 fails and 5 just fits.
    EXPECT_FALSE(inf_line_text(inf, line, out, 4));
    EXPECT_TRUE(inf_line_text(inf, line, out, 5));
    EXPECT_STREQ("abcd", out);
    // The INF has a single line, so the next number belongs to no line and must give false instead
    // of reading past the end.
    EXPECT_FALSE(inf_line_text(inf, line + 1, out, sizeof out));
    inf_free(inf);
}

// The signature counts with or without quotes, and names match in any letter case. It has to stand
// in [Version]; the same line in another section does not help.
TEST(inf_reader, windows_4_style_needs_a_windows_4_signature)
{
    struct {
        const char *text;
        bool win4;
    } cases[] = {
        {"[Version]\nSignature=\"$Windows NT$\"\n", true},
        {"[version]\nsignature=$CHICAGO$\n", true},
        {"[Version]\nSignature=\"$Windows 95$\"\n", true},
        {"[Version]\nSignature=\"$Windows 3.1$\"\n", false},
        {"[Version]\nClass=Ports\n", false},
        {"[Other]\nSignature=\"$Windows NT$\"\n", false},
    };
    for (const auto &c : cases) {
        inf_text *inf = inf_parse(c.text, strlen(c.text));
        // An INF with an old signature or none still parses, so callers need the style check as a
        // separate step.
        ASSERT_NE(nullptr, inf);
        EXPECT_EQ(c.win4, inf_is_win4_style(inf)) << c.text;
        inf_free(inf);
    }
}

// Reads the INF from the payload folder, not the fixture, so a change to the shipped file that
// alters its sections, version lines or device ID shows up here.
TEST(inf_reader, the_shipped_driver_inf)
{
    inf_text *inf = inf_read_file(PAYLOAD_DIR "cdc_acm_class.inf");
    ASSERT_NE(nullptr, inf);
    EXPECT_TRUE(inf_is_win4_style(inf));
    lines version = texts(inf, "Version");
    // The checks below go by position, so they rely on the order of the lines in [Version] as well
    // as on their number.
    ASSERT_EQ(5u, version.size());
    EXPECT_EQ("$Windows NT$", version[0]);
    EXPECT_EQ("Ports", version[1]);
    EXPECT_EQ("{4D36E978-E325-11CE-BFC1-08002BE10318}", version[2]);
    EXPECT_FALSE(version[3].empty());
    // An unknown %NAME% is left in the text as it stands, so a remaining percent sign would mean
    // that the string is not defined in [Strings].
    EXPECT_EQ(std::string::npos, version[3].find('%'));
    EXPECT_EQ("01/01/2008,1.0.0.0", version[4]);
    const lines device = {"DriverInstall,USB\\Class_02&SubClass_02&Prot_01"};
    EXPECT_EQ(device, texts(inf, "DeviceList"));
    EXPECT_EQ(device, texts(inf, "DeviceList.NTamd64"));
    EXPECT_EQ(device, texts(inf, "DeviceList.NTia64"));
    EXPECT_EQ((lines{"DeviceList,NTamd64"}), texts(inf, "Manufacturer"));
    EXPECT_EQ((lines{"No CDROM required, usbser.sys is provided by Windows"}), texts(inf, "SourceDisksNames"));
    EXPECT_EQ(-1, inf_first_line(inf, "SourceDisksFiles"));
    EXPECT_EQ((lines{"12"}), texts(inf, "DestinationDirs"));
    EXPECT_EQ((lines{"mdmcpq.inf", "FakeModemCopyFileSection", "DriverAddReg"}), texts(inf, "DriverInstall"));
    EXPECT_EQ((lines{"HKR,,EnumPropPages32,,msports.dll,SerialPortPropPageProvider"}), texts(inf, "DriverAddReg"));
    EXPECT_EQ((lines{"mdmcpq.inf", "usbser,0x00000002,LowerFilter_Service_Inst"}),
              texts(inf, "DriverInstall.Services"));
    char text[256];
    // The key lookup gives a line number like the section walk does, so the same text call serves
    // both.
    ASSERT_TRUE(inf_line_text(inf, inf_find_key(inf, "Strings", "DEVNAME"), text, sizeof text));
    EXPECT_STREQ("USB Serial (Communication Class, Abstract Control Model)", text);
    inf_free(inf);
    // Stored with CR LF line ends.
    std::string bytes = read_file(PAYLOAD_DIR "cdc_acm_class.inf");
    // The test for i > 0 comes first because a line feed at the very start has no byte before it
    // to look at.
    for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line feed without carriage return at " << i;
}
