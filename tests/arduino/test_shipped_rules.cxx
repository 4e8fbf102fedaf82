// The shipped release rules on real archives: Arduino folders whose
// lib/pde.jar holds members forged to the size and checksum that a release
// ships, and folders made by scripts/make-sample-arduino.sh, whose archive
// holds this payload's replacement classes.
#include <gtest/gtest.h>

#include <stdint.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "arduino/location.h"
#include "arduino/recognise.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "test_support.h"

namespace {

// The release that the test recognised last.
arduino_release recognised;

// The number pair stands in the order of a zipcksum rules line: n1 is the checksum and n2 the
// size. Within a tag the rows go Base then Editor, release_members keeps that order, and a test
// picks members by index 0 and 1, so the order of the rows matters.
struct member_numbers {
    const char *tag, *member;
    uint32_t n1, n2;
};

// Checksum and size of each member as the release ships it. The other pair of
// each line belongs to this payload's replacement class of the same name.
const member_numbers numbers[] = {
    {"0022", "processing/app/Base.class", 2140901068u, 37991},
    {"0022", "processing/app/Editor.class", 128901874u, 38274},
    {"1.0-rc1", "processing/app/Base.class", 905554177u, 38379},
    {"1.0-rc1", "processing/app/Editor.class", 1658854732u, 38988},
};

// A tag added here also needs rows in numbers, or release_members returns an empty list for it,
// and payload entries under its own name. other_release knows just these two.
const char *const releases[] = {"0022", "1.0-rc1"};

// The files and folders that rules lines 1 to 13 ask for.
const char *const layout_files[] = {"arduino.exe",   "rxtxSerial.dll",   "cygwin1.dll",
                                    "lib/core.jar",  "lib/RXTXcomm.jar", "lib/keywords.txt",
                                    "hardware/arduino/boards.txt"};
// The order is that of the dir lines in the rules files: TheRulesFilesHoldTheFifteenLines builds
// its expected text from this array, so sorting it would break that comparison.
const char *const layout_dirs[] = {"hardware/arduino/cores", "libraries", "hardware/tools/avr/bin", "reference",
                                   "examples"};

// The length goes in a second time at the end because the POSIX cksum algorithm feeds it into the
// CRC after the data. For a fixed length the result is still linear in the data bits, apart from a
// constant, and forge depends on that.
uint32_t checksum_of(const std::string &bytes)
{
    uint32_t state = cksum_update(0, (const unsigned char *)bytes.data(), bytes.size());
    return cksum_finish(state, bytes.size());
}

// Bytes of the given size whose checksum is the given one: filler bytes, then
// four bytes at offset 64 chosen by solving the linear system that the
// checksum forms over those 32 bits.
std::string forge(uint32_t size, uint32_t checksum, unsigned seed)
{
    // The size must be at least 68, since with() overwrites bytes 64 to 67 whatever the size is.
    std::string bytes(size, '\0');
    for (uint32_t i = 0; i < size; i++) {
        // Unsigned arithmetic wraps, so a seed gives the same filler on each run. Bits 16 to 23
        // are used because the lowest bits of such a generator repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (char)(seed >> 16);
    }
    const size_t at = 64;
    // Stores x with its lowest byte first and returns the checksum of the whole buffer. It leaves
    // the buffer changed, so the last call decides which bytes forge returns.
    auto with = [&](uint32_t x) {
        for (int k = 0; k < 4; k++)
            bytes[at + k] = (char)(x >> (8 * k));
        return checksum_of(bytes);
    };
    // With four zero bytes in place the checksum is the constant part. Any other x gives base
    // XORed with the columns of its set bits: x = 5 gives base ^ column[0] ^ column[2].
    uint32_t base = with(0);
    // Column i: how bit i of x changes the checksum.
    uint32_t column[32];
    for (int i = 0; i < 32; i++)
        column[i] = with(1u << i) ^ base;
    // Gaussian elimination: rows are checksum bits, unknowns the bits of x.
    uint32_t row[32];  // bit i of row[r]: coefficient of x_i in checksum bit r
    // What is left once the constant is taken out: the columns chosen by x must XOR to exactly
    // this.
    uint32_t rhs = checksum ^ base;
    uint32_t value[32];
    // Turns the table on its side: bit r of column[i] becomes bit i of row[r], so each row is one
    // equation over the 32 unknown bits, with its wanted result in value[r].
    for (int r = 0; r < 32; r++) {
        row[r] = 0;
        for (int i = 0; i < 32; i++)
            row[r] |= ((column[i] >> r) & 1u) << i;
        value[r] = (rhs >> r) & 1u;
    }
    int pivot_of[32];
    // Rows before r already have a pivot. Each pass either takes one row or throws, so r equals i
    // at the start of every pass.
    int r = 0;
    for (int i = 0; i < 32; i++) {
        // Looks for an unused equation that contains x_i. If none is left, bit i adds nothing that
        // the earlier bits cannot do, and some checksums could not be reached.
        int p = r;
        while (p < 32 && !((row[p] >> i) & 1u))
            p++;
        if (p == 32)
            throw std::runtime_error("the checksum is not invertible at this offset");
        std::swap(row[p], row[r]);
        // The result has to move with its row, or the equation would be paired with another row's
        // value.
        std::swap(value[p], value[r]);
        // Clears x_i from the rows above the pivot as well as below. After the last column each
        // row holds a single unknown, so x can be read off without back substitution.
        for (int q = 0; q < 32; q++) {
            if (q != r && ((row[q] >> i) & 1u)) {
                row[q] ^= row[r];
                value[q] ^= value[r];
            }
        }
        pivot_of[i] = r++;
    }
    uint32_t x = 0;
    for (int i = 0; i < 32; i++)
        x |= value[pivot_of[i]] << i;
    // Called for what it writes, not for its result: the trials above left 1 << 31 in the four
    // bytes.
    with(x);
    return bytes;
}

// Makes everything the rules ask for except lib/pde.jar. Call it before make_jar, which needs the
// lib folder. The folder name must end in a slash because the relative names are appended
// directly.
void make_layout(const std::string &folder)
{
    for (const char *dir : layout_dirs)
        make_tree(folder + dir);
    make_tree(folder + "lib");
    make_tree(folder + "hardware/arduino");
    for (const char *file : layout_files)
        write_file(folder + file, std::string("sample ") + file + "\n");
}

// Builds lib/pde.jar with zip from the members given (name, bytes) and a
// manifest and one more class beside them.
void make_jar(const std::string &folder, std::vector<std::pair<std::string, std::string>> members)
{
    // The list came in by value, so this insertion does not reach the lists that release_members
    // keeps for later tests.
    members.insert(members.begin(), {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                                     {"processing/app/debug/Other.class", "another member\n"}});
    std::string jar = folder + "lib/pde.jar";
    // Stays -1 when make_zip fails, so a failed zip and an archive that unzip rejects end in the
    // same throw.
    int status = -1;
    if (make_zip(jar, members))
        run_command("unzip -tq " + shell_quote(jar) + " >/dev/null", &status);
    if (status != 0)
        throw std::runtime_error("zip or unzip -t failed");
}

// The payload's replacement class for a member of a release.
std::string replacement(const std::string &tag, const std::string &member)
{
    // Entries are named by tag, platform folder and member path, for example
    // 0022/WINDOWS/processing/app/Base.class.
    int entry = find_payload_entry((tag + "/WINDOWS/" + member).c_str());
    if (entry < 0)
        throw std::runtime_error("no payload entry for " + member);
    // The size is passed because class files contain zero bytes, which would otherwise end the
    // string early.
    return std::string((const char *)payload_data[entry], payload_sizes[entry]);
}

// The two members of a release: forged to its own numbers (once, then kept),
// or the payload's replacement classes.
std::vector<std::pair<std::string, std::string>> release_members(const std::string &tag, bool replaced)
{
    // Forging one member takes 34 checksum passes over nearly 40,000 bytes: one for the base, 32
    // for the columns and one to store the answer. The missing-piece test alone asks for the
    // members 15 times per release, so they are kept for the life of the process.
    static std::map<std::pair<std::string, bool>, std::vector<std::pair<std::string, std::string>>> made;
    auto &out = made[{tag, replaced}];
    if (!out.empty())
        return out;
    // A fixed start makes the archives the same on every run, and Base gets filler from seed 7
    // while Editor gets it from seed 8.
    unsigned seed = 7;
    for (const auto &n : numbers) {
        if (tag != n.tag)
            continue;
        out.push_back({n.member, replaced ? replacement(tag, n.member) : forge(n.n2, n.n1, seed++)});
    }
    return out;
}

// Gives the index that check_release_rules takes, or a negative number when the payload has no
// rules for the tag.
int rules_of(const std::string &tag)
{
    return find_payload_entry((tag + "/WINDOWS/directory_criteria.txt").c_str());
}

std::string other_release(const std::string &tag)
{
    return tag == "0022" ? "1.0-rc1" : "0022";
}

// A fatal failure in SetUp keeps the test body from running, so the tests can use rules_of as an
// index without checking it again.
struct ShippedRules : ::testing::Test {
    void SetUp() override
    {
        for (const char *tag : releases)
            ASSERT_GE(rules_of(tag), 0) << "no rules file for " << tag;
    }
};

TEST(Forger, HitsSizeAndChecksumAsCksumSeesThem)
{
    // Compares with the system's own cksum, so an error in cksum_update or cksum_finish cannot
    // hide by being used on both sides. Reading from standard input keeps the file name out of the
    // output.
    temp_dir dir;
    std::string bytes = forge(37991, 2140901068u, 1);
    write_file(dir / "Base.class", bytes);
    int status = -1;
    EXPECT_EQ(run_command("cksum < " + shell_quote(dir / "Base.class"), &status), "2140901068 37991\n");
}

TEST_F(ShippedRules, EachReleaseAsItShipsIsRecognisedAsItselfOnly)
{
    for (const char *tag : releases) {
        ASSERT_GE(rules_of(tag), 0) << tag;
        temp_dir dir;
        make_layout(dir.path());
        make_jar(dir.path(), release_members(tag, false));
        EXPECT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised)) << tag;
        EXPECT_EQ(std::string(recognised.tag), tag);
        EXPECT_FALSE(check_release_rules(opened_root(dir.c_str()), rules_of(other_release(tag)))) << tag;
    }
}

TEST_F(ShippedRules, EachReleaseWithThePayloadsClassesIsRecognisedAsItselfOnly)
{
    for (const char *tag : releases) {
        temp_dir dir;
        make_layout(dir.path());
        make_jar(dir.path(), release_members(tag, true));
        EXPECT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised)) << tag;
        EXPECT_EQ(std::string(recognised.tag), tag);
        EXPECT_FALSE(check_release_rules(opened_root(dir.c_str()), rules_of(other_release(tag)))) << tag;
    }
}

TEST_F(ShippedRules, OneOwnAndOneReplacedMemberStillPass)
{
    for (const char *tag : releases) {
        temp_dir dir;
        make_layout(dir.path());
        auto shipped = release_members(tag, false);
        auto replaced = release_members(tag, true);
        make_jar(dir.path(), {shipped[0], replaced[1]});
        EXPECT_TRUE(check_release_rules(opened_root(dir.c_str()), rules_of(tag))) << tag;
    }
}

TEST_F(ShippedRules, AnyMissingPieceFailsBothReleases)
{
    for (const char *tag : releases) {
        std::vector<std::string> pieces(std::begin(layout_files), std::end(layout_files));
        pieces.insert(pieces.end(), std::begin(layout_dirs), std::end(layout_dirs));
        pieces.push_back("lib/pde.jar");
        for (const std::string &piece : pieces) {
            temp_dir dir;
            make_layout(dir.path());
            make_jar(dir.path(), release_members(tag, false));
            run_command("rm -rf " + shell_quote(dir / piece));
            ASSERT_FALSE(file_exists(dir / piece) || is_directory(dir / piece));
            EXPECT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised)) << tag << " without " << piece;
            EXPECT_STREQ(recognised.tag, "");
        }
        for (size_t drop = 0; drop < 2; drop++) {
            temp_dir dir;
            make_layout(dir.path());
            auto members = release_members(tag, false);
            members.erase(members.begin() + drop);
            make_jar(dir.path(), members);
            EXPECT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised)) << tag << " without member " << drop;
        }
    }
}

TEST_F(ShippedRules, AFolderInPlaceOfAFileOrAFileInPlaceOfAFolderFails)
{
    temp_dir dir;
    make_layout(dir.path());
    make_jar(dir.path(), release_members("0022", false));
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    run_command("rm -rf " + shell_quote(dir / "arduino.exe") + " " + shell_quote(dir / "reference"));
    make_tree(dir / "arduino.exe");
    write_file(dir / "reference", "a file\n");
    EXPECT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
}

TEST_F(ShippedRules, TheSampleFolderOfEachReleaseHoldsThePayloadsClasses)
{
    for (const char *tag : releases) {
        temp_dir dir;
        int status = -1;
        std::string out = run_command("sh " + shell_quote(std::string(SCRIPTS_DIR) + "make-sample-arduino.sh") +
                                          " " + tag + " " + shell_quote(dir / "arduino"),
                                      &status);
        ASSERT_EQ(status, 0) << out;
        std::string folder = dir / "arduino/";
        EXPECT_TRUE(recognise_arduino_folder(opened_root(folder.c_str()), &recognised)) << tag;
        EXPECT_EQ(std::string(recognised.tag), tag);
        EXPECT_FALSE(check_release_rules(opened_root(folder.c_str()), rules_of(other_release(tag)))) << tag;
        // The members are the payload's own replacement classes, byte for byte.
        for (const auto &n : numbers) {
            if (std::string(n.tag) != tag)
                continue;
            EXPECT_EQ(run_command("unzip -p " + shell_quote(folder + "lib/pde.jar") + " " + n.member),
                      replacement(tag, n.member));
        }
        // Java's own tool reads the archive too.
        std::string listing = run_command("jar tf " + shell_quote(folder + "lib/pde.jar"), &status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(listing.find("processing/app/Editor.class"), std::string::npos);
    }
}

}  // namespace

namespace {

// The index must not be negative. The callers take it from rules_of, which SetUp has checked.
std::string entry_text(int index)
{
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

TEST_F(ShippedRules, TheRulesFilesHoldTheFifteenLines)
{
    // Eight file lines and five dir lines, then two zipcksum lines per release, make the fifteen.
    // lib/core.jar is named twice because the rules files name it twice, so layout_files cannot
    // serve here.
    std::string common;
    for (const char *file : {"arduino.exe", "rxtxSerial.dll", "cygwin1.dll", "lib/core.jar", "lib/RXTXcomm.jar",
                             "lib/core.jar", "lib/keywords.txt", "hardware/arduino/boards.txt"})
        common += std::string("file:") + file + "\n";
    for (const char *dir : layout_dirs)
        common += std::string("dir:") + dir + "\n";
    for (const char *tag : releases) {
        std::string expected = common;
        // The second pair is the checksum and size of the payload's class.
        for (const auto &n : numbers) {
            if (std::string(n.tag) != tag)
                continue;
            // Taken from the payload's real bytes, so replacing a class without updating its rules
            // line fails here.
            std::string ours = replacement(tag, n.member);
            expected += "zipcksum:lib/pde.jar " + std::to_string(n.n1) + " " + std::to_string(n.n2) + " " +
                        std::to_string(checksum_of(ours)) + " " + std::to_string(ours.size()) + " " + n.member +
                        "\n";
        }
        expected += "\n";  // the final empty line
        EXPECT_EQ(entry_text(rules_of(tag)), expected) << tag;
    }
    EXPECT_STREQ(supported_versions_text(), "0022, 1.0-rc1");
}

TEST_F(ShippedRules, TheLocationMapsOfBothReleases)
{
    struct {
        const char *key, *value;
    } rows[] = {
        {"TOOL_SUBDIR", "hardware/tools/avr/bin/"}, {"LIBRARY_SUBDIR", "libraries/"},
        {"CORES_SUBDIR", "hardware/zorvik/cores/"}, {"KEYWORDS_SUBDIR", "lib/"},
        {"EXAMPLES_SUBDIR", "examples/"},           {"BOARDS_SUBDIR", "hardware/zorvik/"},
        {"ARDUINO_JAR_FILE", "lib/pde.jar"},
    };
    for (const char *tag : releases) {
        temp_dir dir;
        make_layout(dir.path());
        make_jar(dir.path(), release_members(tag, false));
        ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
        ASSERT_EQ(std::string(recognised.tag), tag);
        for (const auto &r : rows) {
            const char *value = location_lookup(&recognised, r.key);
            EXPECT_STREQ(value ? value : "(nothing)", r.value) << tag << " " << r.key;
        }
        EXPECT_EQ(location_lookup(&recognised, "TOOL"), nullptr);
    }
}

}  // namespace
