// Our own writer of a new archive version, judged by unzip and by the zip
// library's consistency check, on archives that the zip tool and the jar tool
// make: every member of the new version has the bytes it should, the archive
// tests clean, and an archive the writer does not take is left as it was.
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "arduino/zip_rules.h"
#include "install/zip_commit.h"
#include "test_support.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> members;

struct buffer_of {
    zip_buffer b = {nullptr, 0, 0};
    explicit buffer_of(const std::string &bytes)
    {
        b.bytes = (unsigned char *)malloc(bytes.size() + 1);
        memcpy(b.bytes, bytes.data(), bytes.size());
        b.size = bytes.size();
        b.capacity = bytes.size() + 1;
    }
    ~buffer_of() { free(b.bytes); }
    std::string text() const { return std::string((const char *)b.bytes, b.size); }
};

int put(buffer_of &archive, const std::string &name, const std::string &bytes, bool *replaced)
{
    return commit_member(&archive.b, name.c_str(), (const unsigned char *)bytes.data(), bytes.size(),
                         1700000000LL, replaced);
}

// What unzip and the zip library make of an archive: "" when it tests clean
// and every member has the bytes expected, else what is wrong.
std::string judge(const temp_dir &dir, const std::string &archive, const members &expected)
{
    const std::string path = dir / "judged.zip";
    write_file(path, archive);
    int status = -1;
    std::string out = run_command("unzip -tqq " + shell_quote(path) + " 2>&1", &status);
    if (status != 0)
        return "unzip -t: " + out;
    if (!zip_archive_opens((const unsigned char *)archive.data(), archive.size()))
        return "the zip library's consistency check refuses it";
    std::string names = run_command("unzip -Z1 " + shell_quote(path) + " | grep -v '/$'");
    std::string wanted;
    for (const auto &m : expected)
        wanted += m.first + "\n";
    if (names != wanted)
        return "members:\n" + names + "instead of:\n" + wanted;
    for (const auto &m : expected) {
        if (run_command("unzip -p " + shell_quote(path) + " " + shell_quote(m.first)) != m.second)
            return "member " + m.first + " differs";
    }
    return "";
}

// Random bytes, which do not get smaller when compressed.
std::string noise(size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 16);
    }
    return bytes;
}

}  // namespace

TEST(ZipCommit, ReplacesAndAddsOnArchivesOfTheZipAndJarTools)
{
    temp_dir dir;
    const members start = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                           {"processing/app/Base.class", std::string(3000, 'b')},
                           {"processing/app/Editor.class", "editor\n"},
                           {"processing/app/debug/Compiler.class", "compiler\n"}};
    // The same archive made in several ways.
    ASSERT_TRUE(make_zip(dir / "plain.zip", start));
    int status = -1;
    run_command("cp " + shell_quote(dir / "plain.zip") + " " + shell_quote(dir / "comment.zip") +
                    " && echo 'an archive comment' | zip -q -z " + shell_quote(dir / "comment.zip"),
                &status);
    ASSERT_EQ(status, 0);
    write_file(dir / "stub", "a stub before the archive\n");
    run_command("cat " + shell_quote(dir / "stub") + " " + shell_quote(dir / "plain.zip") + " > " +
                    shell_quote(dir / "prefixed.zip") + " && zip -q -A " + shell_quote(dir / "prefixed.zip"),
                &status);
    ASSERT_EQ(status, 0);
    // The editor's archives are made by the jar tool, with data descriptors.
    temp_dir stage;
    for (const auto &m : start) {
        make_tree(stage / m.first.substr(0, m.first.rfind('/') + 1));
        write_file(stage / m.first, m.second);
    }
    run_command("cd " + shell_quote(stage.path()) + " && jar cfM " + shell_quote(dir / "made-by-jar.zip") +
                    " META-INF processing",
                &status);
    ASSERT_EQ(status, 0);

    for (const char *made : {"plain.zip", "comment.zip", "prefixed.zip", "made-by-jar.zip"}) {
        SCOPED_TRACE(made);
        buffer_of archive(read_file(dir / made));
        members now = start;
        if (std::string(made) == "made-by-jar.zip") {
            // jar lists the folders as members of their own.
            now = {{"META-INF/MANIFEST.MF", start[0].second}, start[1], start[2], start[3]};
        }
        ASSERT_EQ(judge(dir, archive.text(), now), "") << "as made";
        // First, middle and last members replaced, one added, one replaced twice.
        const struct {
            std::string name, bytes;
        } steps[] = {
            {"META-INF/MANIFEST.MF", "Manifest-Version: 2.0\n"},
            {"processing/app/Editor.class", std::string(5000, 'e')},
            {"processing/app/debug/Compiler.class", noise(4000)},
            {"processing/app/Editor$1.class", "an inner class\n"},
            {"processing/app/Editor.class", ""},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.name);
            bool replaced = false;
            ASSERT_EQ(put(archive, step.name, step.bytes, &replaced), ZIP_COMMIT_DONE);
            bool was_there = false;
            for (auto &m : now) {
                if (m.first == step.name) {
                    m.second = step.bytes;
                    was_there = true;
                }
            }
            if (!was_there)
                now.push_back({step.name, step.bytes});
            EXPECT_EQ(replaced, was_there);
            EXPECT_EQ(judge(dir, archive.text(), now), "");
        }
        if (std::string(made) == "comment.zip") {
            EXPECT_NE(archive.text().find("an archive comment"), std::string::npos);
        }
    }
}

TEST(ZipCommit, NameMatchesExactlyAndAnArchiveItDoesNotTakeStays)
{
    temp_dir dir;
    ASSERT_TRUE(make_zip(dir / "a.zip", {{"processing/app/debug/compiler.class", "lower case\n"}}));
    buffer_of archive(read_file(dir / "a.zip"));
    bool replaced = true;
    ASSERT_EQ(put(archive, "processing/app/debug/Compiler.class", "upper case\n", &replaced), ZIP_COMMIT_DONE);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(judge(dir, archive.text(),
                    {{"processing/app/debug/compiler.class", "lower case\n"},
                     {"processing/app/debug/Compiler.class", "upper case\n"}}),
              "");

    // Zip64 records, a cut archive and no archive at all are the zip library's.
    int status = -1;
    run_command("cd " + shell_quote(dir.path()) + " && printf 'x' > x && zip -q -fz z64.zip x", &status);
    ASSERT_EQ(status, 0);
    const std::string whole = read_file(dir / "a.zip");
    for (const std::string &bytes : {read_file(dir / "z64.zip"), whole.substr(0, whole.size() - 5),
                                     std::string("not an archive at all")}) {
        buffer_of other(bytes);
        EXPECT_EQ(put(other, "x", "y", &replaced), ZIP_COMMIT_NOT_OURS);
        EXPECT_EQ(other.text(), bytes);
    }
}
