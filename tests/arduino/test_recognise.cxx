// Recognition against a fixture catalogue of rules files: the line format,
// the four directives, the class archive checksum and the recognised tag.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "arduino/recognise.h"
#include "arduino/zip_records.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "test_support.h"

namespace {

// The release that the test recognised last.
arduino_release recognised;

// The same bytes on every run, so a checksum written in a rules file can match them: 3, 10, 17 and
// so on. As 7 is odd, each run of 256 bytes holds every byte value once, NUL included.
std::string pattern_bytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((i * 7 + 3) % 256);
    return s;
}

// A folder for the case files: present.txt, a file whose name ends in CR,
// sub/, and lib/pde.jar with deflated, stored and blank-named members.
struct case_folder {
    temp_dir dir;
    case_folder()
    {
        write_file(dir / "present.txt", "x");
        write_file(dir / "present.txt\r", "x");
        make_tree(dir / "sub");
        make_tree(dir / "lib");
        make_tree(dir / "src/a");
        write_file(dir / "src/a/hello.txt", "hello\n");
        write_file(dir / "src/a/big.bin", pattern_bytes(5000));
        write_file(dir / "src/a/stored.bin", pattern_bytes(5000));
        write_file(dir / "src/a/with space.txt", "hello\n");
        int status = -1;
        // The first zip call packs with -9, the second adds a member to the same archive with -0,
        // which stores it. a/hello.txt is named first and so becomes the first member; the changes
        // to the first record here and in later tests rely on that.
        run_command("cd " + shell_quote(dir / "src") +
                        " && zip -q -9 ../lib/pde.jar a/hello.txt a/big.bin 'a/with space.txt'"
                        " && zip -q -0 ../lib/pde.jar a/stored.bin",
                    &status);
        // A constructor cannot use gtest's ASSERT macros, which return from the function, so a
        // failed zip throws.
        if (status != 0)
            throw std::runtime_error("zip failed");
        // The same archive with the first local header's name changed: it
        // opens, but not with the consistency check.
        std::string jar = read_file(dir / "lib/pde.jar");
        // The fixed part of a local header is 30 bytes, so byte 30 starts the name. The local
        // record now says "b/hello.txt" while the central directory still says "a/hello.txt".
        jar[30] = 'b';
        write_file(dir / "lib/bad.jar", jar);
    }
};

// Applies the rules in the catalogue entry cases/NAME.txt to the folder. A misspelt name throws,
// because false is the expected answer of many cases and would hide the mistake.
bool check_case(const std::string &folder, const std::string &name)
{
    int index = find_payload_entry(("cases/" + name + ".txt").c_str());
    if (index < 0)
        throw std::runtime_error("no case " + name);
    return check_release_rules(opened_root(folder.c_str()), index);
}

TEST(Cksum, MatchesTheCksumUtilityOnManyLengths)
{
    temp_dir dir;
    // The POSIX checksum also takes in the length, in as many bytes as it needs. The sizes
    // therefore lie on both sides of 256 and 65536, where one more byte joins in.
    const size_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 255, 256, 257, 4096, 65535, 65536, 65537, 1048579};
    unsigned seed = 12345;
    for (size_t length : lengths) {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; i++) {
            // A fixed seed makes the data the same on every run. Unsigned arithmetic wraps by
            // definition, and bits 16 to 23 of the state give each byte.
            seed = seed * 1103515245u + 12345u;
            bytes[i] = (char)(seed >> 16);
        }
        write_file(dir / "data", bytes);
        int status = -1;
        // Reading from standard input makes cksum print only the sum and the length, without a
        // file name, which is the form built below.
        std::string out = run_command("cksum < " + shell_quote(dir / "data"), &status);
        ASSERT_EQ(status, 0);
        uint32_t state = cksum_update(0, (const unsigned char *)bytes.data(), bytes.size());
        std::string mine = std::to_string(cksum_finish(state, length)) + " " + std::to_string(length) + "\n";
        EXPECT_EQ(mine, out) << "length " << length;
    }
}

TEST(Cksum, PiecesGiveTheSameStateAsOneCall)
{
    std::string bytes = pattern_bytes(3001);
    const unsigned char *p = (const unsigned char *)bytes.data();
    uint32_t whole = cksum_update(0, p, bytes.size());
    uint32_t pieces = 0;
    // 3001 bytes make three pieces of 772 and a last one of 685. Each call starts from the state
    // that the one before returned; the length enters only in cksum_finish.
    for (size_t done = 0; done < bytes.size(); done += 772) {
        size_t n = bytes.size() - done < 772 ? bytes.size() - done : 772;
        pieces = cksum_update(pieces, p + done, n);
    }
    EXPECT_EQ(whole, pieces);
    // With no data and no length bytes the state stays 0, and its complement is 4294967295.
    EXPECT_EQ(cksum_finish(0, 0), 4294967295u) << "the empty input";
}

TEST(Rules, EachCaseOnTheCaseFolder)
{
    case_folder f;
    struct {
        const char *name;
        bool passes;
    } cases[] = {
        {"empty", true},
        {"ignored", true},
        {"present", true},
        {"last_without_lf", false},
        {"cr_kept", true},  // "present.txt\r" exists; the CR is part of the path
        {"dir_on_file", false},
        {"file_on_dir", false},
        {"zipfile", true},
        {"zipfile_bad", false},
        {"zipfile_missing", false},
        {"ck_first_pair", true},
        {"ck_second_pair", true},
        {"ck_size_n4_sum_n1", true},
        {"ck_wrong_size", false},
        {"ck_wrong_sum", false},
        {"ck_many_spaces", true},
        {"ck_big_member", true},
        {"ck_stored_member", true},
        {"ck_spaced_member", true},
        {"ck_three_numbers", false},
        {"ck_no_member", false},
        {"ck_no_member_no_space", false},
        {"ck_signed_number", false},
        {"ck_huge_number", false},
        {"ck_no_space", false},
        {"ck_member_case", false},
        {"ck_member_missing", false},
        {"ck_archive_missing", false},
        {"ck_archive_bad", false},
        {"ck_member_cr", false},
        {"first_failure_ends", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check_case(f.dir.path(), c.name), c.passes) << c.name;
}

// Here present.txt exists only without the CR, unlike in case_folder, so the line that ends in CR
// finds no file. The second rules file fails until missing.txt is written, so its last line is
// really read.
TEST(Rules, CrOnlyCountsWhereTheFileNameHasIt)
{
    temp_dir dir;
    write_file(dir / "present.txt", "x");
    EXPECT_FALSE(check_case(dir.path(), "cr_kept"));
    EXPECT_FALSE(check_case(dir.path(), "last_without_lf"));
    write_file(dir / "missing.txt", "x");
    EXPECT_TRUE(check_case(dir.path(), "last_without_lf")) << "the last line without LF is applied";
}

TEST(Rules, TheBadArchiveOnlyFailsTheConsistencyCheck)
{
    case_folder f;
    int error = 0;
    zip_t *plain = zip_open((f.dir / "lib/bad.jar").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(plain, nullptr) << "the fixture must open without the check";
    // zip_discard closes the archive without writing anything back.
    zip_discard(plain);
    zip_t *checked = zip_open((f.dir / "lib/bad.jar").c_str(), ZIP_CHECKCONS, &error);
    EXPECT_EQ(checked, nullptr);
    if (checked)
        zip_discard(checked);
}

// Archives whose records do not agree, as our own reading of the archive
// checks them, or whose member's bytes are not whole: each at lib/bad.jar,
// where a "zipfile:" line asks whether it opens and a "zipcksum:" line tests
// its first member, a/hello.txt, with the right checksum.
TEST(Rules, AnInconsistentArchiveIsRefused)
{
    case_folder f;
    const std::string good = read_file(f.dir / "lib/pde.jar");
    const unsigned char *g = (const unsigned char *)good.data();
    zip_end end;
    // The end record lies near the end of the file, so only the last ZIP_END_SEARCH bytes are
    // searched, or the whole archive if it is shorter. The full size goes along too, as the
    // positions in end are used below as offsets into the whole file.
    size_t tail = std::min(good.size(), (size_t)ZIP_END_SEARCH);
    ASSERT_TRUE(zip_find_end(g + good.size() - tail, tail, good.size(), &end));
    const size_t central = end.directory;
    // The member's data follows the fixed header, the name and the extra field; the lengths of the
    // last two stand at 26 and 28. The first local record starts at 0, so these offsets need no
    // base.
    const size_t data = ZIP_LOCAL_HEADER + zip_get16(g + 26) + zip_get16(g + 28);
    // Stops the test if the first member is another one, since the changes below are made at fixed
    // places in its records.
    ASSERT_EQ(good.substr(ZIP_LOCAL_HEADER, 11), "a/hello.txt");
    struct {
        const char *what;
        std::function<void(std::string &)> change;
        bool opens;
    } cases[] = {
        {"as made", [](std::string &) {}, true},
        {"the local name differs", [](std::string &b) { b[ZIP_LOCAL_HEADER] = 'b'; }, false},
        {"the local method differs", [](std::string &b) { b[8] ^= 8; }, false},
        {"the local time differs", [](std::string &b) { b[10] ^= 1; }, false},
        {"the local compressed size differs", [](std::string &b) { b[18] ^= 1; }, false},
        {"the central record names another local record", [&](std::string &b) { b[central + 42] ^= 1; }, false},
        {"the member runs into the central directory",
         [&](std::string &b) {
             // Both records get the same size, so they still agree. The data starts after the
             // header and the name, so with a size equal to the directory's offset it would end
             // beyond the directory's start.
             zip_put32((unsigned char *)&b[18], (uint32_t)central);
             zip_put32((unsigned char *)&b[central + 20], (uint32_t)central);
         },
         false},
        {"the end record counts one member fewer",
         [&](std::string &b) {
             // The end record holds the count twice, for this disk at 8 and in total at 10. Both
             // are lowered, so that only the directory itself contradicts them.
             zip_put16((unsigned char *)&b[end.at + 8], end.entries - 1);
             zip_put16((unsigned char *)&b[end.at + 10], end.entries - 1);
         },
         false},
        {"bytes follow the end record", [](std::string &b) { b += "trailing bytes"; }, false},
        {"cut short", [](std::string &b) { b.resize(b.size() - 1); }, false},
        // Its records agree, but not with the member's bytes: what they are is
        // checked too, even where the checksum of the rules would pass.
        {"both records give another CRC-32",
         [&](std::string &b) {
             // The CRC-32 is at 14 in the local header and at 16 in the central record. The same
             // bit is flipped in both, so the archive still opens and only reading the member
             // shows the mismatch.
             b[14] ^= 1;
             b[central + 16] ^= 1;
         },
         true},
        {"the member's data is changed", [&](std::string &b) { b[data] ^= 0x20; }, true},
    };
    for (const auto &c : cases) {
        // Each change starts from a fresh copy of the good archive, so the cases do not add up.
        std::string bytes = good;
        c.change(bytes);
        write_file(f.dir / "lib/bad.jar", bytes);
        EXPECT_EQ(check_case(f.dir.path(), "zipfile_bad"), c.opens) << c.what;
        // Opening checks the records alone, so the last two cases pass the "zipfile:" line. The
        // checksum line reads the member as well and may pass only for the archive as made.
        EXPECT_EQ(check_case(f.dir.path(), "ck_archive_bad"), std::string(c.what) == "as made") << c.what;
    }
}

// Covers both ways of using the archive, opening it and reading a member, by comparing all its
// bytes before and after.
TEST(Rules, TheArchiveIsLeftUnchanged)
{
    case_folder f;
    std::string before = read_file(f.dir / "lib/pde.jar");
    EXPECT_TRUE(check_case(f.dir.path(), "zipfile"));
    EXPECT_TRUE(check_case(f.dir.path(), "ck_big_member"));
    EXPECT_EQ(read_file(f.dir / "lib/pde.jar"), before);
}

TEST(Rules, AnEmptyFolderTextTestsTheWorkingDirectory)
{
    case_folder f;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(f.dir.c_str()), 0);
    // The results are kept and checked only after the old working directory is back, because a
    // failing EXPECT goes on and the temporary folder is removed at the end.
    bool in_case_folder = check_case("", "present") && check_case("", "ck_first_pair");
    ASSERT_EQ(chdir("/"), 0);
    // The same empty text must fail in another directory, which shows that the current one is what
    // is tested.
    bool in_root = check_case("", "present");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_TRUE(in_case_folder);
    EXPECT_FALSE(in_root);
}

TEST(Rules, AFolderTextIsCutAt731Characters)
{
    // 731 characters of folder text, then the argument. The rules apply to the
    // opened folder itself: a longer text that names another folder (without
    // the file) is that folder, even where its first 731 characters name this one.
    temp_dir dir;
    write_file(dir / "present.txt", "x");
    make_tree(dir / "sub");
    std::string folder = dir.path();
    // "./" and a doubled "/" lengthen the text without naming another folder. A text of even
    // length reaches 730 and gets one more "/"; one of odd length goes from 729 to 731 by itself.
    while (folder.size() < 730)
        folder += "./";
    if (folder.size() == 730)
        folder += "/";
    ASSERT_EQ(folder.size(), 731u);
    EXPECT_TRUE(check_case(folder, "present"));
    // Cut to 731 characters, this text would name the folder that holds present.txt, and the check
    // would wrongly pass.
    EXPECT_FALSE(check_case(folder + "sub/", "present"));
    write_file(dir / "sub/present.txt", "x");
    make_tree(dir / "sub/sub/");
    EXPECT_TRUE(check_case(folder + "sub/", "present"));
}

TEST(Rules, AJoinedPathIsCutAt770Characters)
{
    // 731 characters of folder and 39 of the argument make 770; the rest of
    // the argument is not part of the path that is tested.
    temp_dir dir;
    make_tree(dir / "sub");
    std::string folder = dir.path();
    while (folder.size() < 730)
        folder += "./";
    if (folder.size() == 730)
        folder += "/";
    EXPECT_FALSE(check_case(folder, "cut_at_770"));
    // "sub/" and 35 letters make the 39 characters that still fit after 731. The file has this
    // shortened name, so the rule passes only where the joined path is cut.
    write_file(dir / ("sub/" + std::string(35, 'n')), "");
    EXPECT_TRUE(check_case(folder, "cut_at_770"));
    EXPECT_FALSE(check_case(dir.path(), "cut_at_770")) << "a short folder tests the whole argument";
}

TEST(Rules, BadIndexesFail)
{
    EXPECT_FALSE(check_release_rules(opened_root("/"), -1));
    // PAYLOAD_COUNT is the first index past the end of the catalogue.
    EXPECT_FALSE(check_release_rules(opened_root("/"), PAYLOAD_COUNT));
}

// The steps share one recognised, so each shows that the result before it is replaced. The length
// is that of the tag: 3 for "bbb", and 0 with an empty tag when nothing matches.
TEST(Recognise, TheEarliestPassingReleaseWins)
{
    temp_dir dir;
    EXPECT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    EXPECT_STREQ(recognised.tag, "");
    EXPECT_EQ(recognised.length, 0);

    write_file(dir / "b.txt", "");
    make_tree(dir / "sub");
    EXPECT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    EXPECT_STREQ(recognised.tag, "bbb");
    EXPECT_EQ(recognised.length, 3);

    // The markers of all three releases are now present. c.txt is written before a.txt, so it is
    // the order of the catalogue that decides, not that of the files.
    write_file(dir / "c.txt", "");
    write_file(dir / "a.txt", "");
    EXPECT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    EXPECT_STREQ(recognised.tag, "aaa");

    temp_dir other;
    EXPECT_FALSE(recognise_arduino_folder(opened_root(other.c_str()), &recognised));
    EXPECT_STREQ(recognised.tag, "") << "a failed recognition clears the tag";
    EXPECT_EQ(recognised.length, 0);
}

// The tags are joined with a comma and a space, in the order in which recognition tries the
// releases.
TEST(Recognise, SupportedReleasesInCatalogueOrder)
{
    EXPECT_STREQ(supported_versions_text(), "aaa, bbb, ccc");
}

}  // namespace
