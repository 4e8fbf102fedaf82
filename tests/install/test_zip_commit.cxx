// Our own writer of a new archive version, judged by unzip and by the zip
// library's consistency check, on archives that the zip tool and the jar tool
// make: every member of each version has the bytes it should and the archive
// tests clean; an appended version keeps every byte before the old central
// directory and leaves a replaced member's old record unnamed; a compacted
// one leaves no byte unnamed and puts the members replaced later last; an
// archive the writer does not take is left as it was.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "archive_support.h"
#include "arduino/zip_records.h"
#include "install/zip_commit.h"
#include "test_support.h"

namespace {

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

// One deflate stream for all the commits of a test, as for a run.
struct compressor_of {
    zip_compressor c = {nullptr};
    ~compressor_of() { end_compressor(&c); }
};

// made_here: the archive is a version that the writer made.
int put(buffer_of &archive, compressor_of &compressor, const std::string &name, const std::string &bytes,
        zip_layout layout, zip_commit_result *result, const std::vector<const char *> &later = {},
        bool made_here = false)
{
    zip_commit how = {layout, later.data(), later.size(), 1700000000LL, made_here};
    return commit_member(&archive.b, name.c_str(), (const unsigned char *)bytes.data(), bytes.size(), &how,
                         &compressor.c, result);
}

// True when the zip library opens the archive with its consistency check.
bool zip_library_opens(const std::string &archive)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t *opened = source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : nullptr;
    if (source && !opened)
        zip_source_free(source);
    if (opened)
        zip_discard(opened);
    zip_error_fini(&error);
    return opened != nullptr;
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
    if (!zip_library_opens(archive))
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

// Where the central directory begins, as the end record says.
size_t directory_of(const std::string &archive)
{
    zip_end end;
    size_t tail = std::min(archive.size(), (size_t)ZIP_END_SEARCH);
    if (!zip_find_end((const unsigned char *)archive.data() + archive.size() - tail, tail, archive.size(), &end))
        return 0;
    return end.directory;
}

// (local record offset, member name) of every member, in the order the
// local records lie.
std::vector<std::pair<size_t, std::string>> local_order(const std::string &archive)
{
    std::vector<std::pair<size_t, std::string>> order;
    const unsigned char *bytes = (const unsigned char *)archive.data();
    zip_end end;
    size_t tail = std::min(archive.size(), (size_t)ZIP_END_SEARCH);
    if (!zip_find_end(bytes + archive.size() - tail, tail, archive.size(), &end))
        return order;
    size_t at = end.directory;
    zip_central c;
    while (at < end.at && zip_read_central(bytes + at, end.at - at, &c)) {
        order.push_back({c.local, std::string((const char *)c.name, c.name_length)});
        at += c.length;
    }
    std::sort(order.begin(), order.end());
    return order;
}

}  // namespace

TEST(ZipCommit, AppendsOnArchivesOfOtherToolsAndTheLastCommitCompacts)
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
        compressor_of compressor;
        members now = start;
        ASSERT_EQ(judge(dir, archive.text(), now), "") << "as made";
        const long unnamed_before = zip_unnamed_bytes(archive.b.bytes, archive.b.size);
        ASSERT_GE(unnamed_before, 0);
        // First, middle and last members replaced, one added, one replaced
        // twice, one stored (it does not get smaller), one empty.
        const struct {
            std::string name, bytes;
        } steps[] = {
            {"META-INF/MANIFEST.MF", "Manifest-Version: 2.0\n"},
            {"processing/app/Editor.class", std::string(5000, 'e')},
            {"processing/app/debug/Compiler.class", noise(4000)},
            {"processing/app/Editor$1.class", "an inner class\n"},
            {"processing/app/Editor.class", ""},
        };
        long unnamed = unnamed_before;
        for (const auto &step : steps) {
            SCOPED_TRACE(step.name);
            const std::string before = archive.text();
            const size_t directory = directory_of(before);
            bool was_there = std::find_if(now.begin(), now.end(), [&](const std::pair<std::string, std::string> &m) {
                                 return m.first == step.name;
                             }) != now.end();
            zip_commit_result result;
            ASSERT_EQ(put(archive, compressor, step.name, step.bytes, ZIP_APPENDED, &result, {}, &step != &steps[0]),
                      ZIP_COMMIT_DONE);
            replace_in(now, step.name, step.bytes);
            EXPECT_EQ(result.replaced, was_there);
            EXPECT_EQ(judge(dir, archive.text(), now), "");
            // Every byte before the old directory as it was, the old record
            // of a replaced member among them, named by nothing now.
            EXPECT_EQ(result.first_changed, directory);
            EXPECT_EQ(archive.text().substr(0, directory), before.substr(0, directory));
            long unnamed_now = zip_unnamed_bytes(archive.b.bytes, archive.b.size);
            if (was_there) {
                EXPECT_GT(unnamed_now, unnamed);
            } else {
                EXPECT_EQ(unnamed_now, unnamed);
            }
            unnamed = unnamed_now;
        }
        // The run's last commit: nothing unnamed is left, the comment and a
        // stub before the first record stay.
        const std::string before = archive.text();
        zip_commit_result result;
        ASSERT_EQ(put(archive, compressor, "processing/app/Base.class", "the last class\n", ZIP_COMPACTED, &result),
                  ZIP_COMMIT_DONE);
        replace_in(now, "processing/app/Base.class", "the last class\n");
        EXPECT_EQ(judge(dir, archive.text(), now), "");
        EXPECT_EQ(zip_unnamed_bytes(archive.b.bytes, archive.b.size), 0);
        EXPECT_EQ(archive.text().substr(0, result.first_changed), before.substr(0, result.first_changed));
        EXPECT_LT(archive.b.size, before.size());
        if (std::string(made) == "comment.zip") {
            EXPECT_NE(archive.text().find("an archive comment"), std::string::npos);
        }
        if (std::string(made) == "prefixed.zip") {
            EXPECT_EQ(archive.text().substr(0, 26), "a stub before the archive\n");
        }
    }
}

// A run's first commit compacts (it writes the whole archive anyway) and puts
// the members that the run replaces later after the others, in their order,
// so that its last commit changes the archive only from there on.
TEST(ZipCommit, TheMembersThatARunReplacesLaterGoLastSoItsLastCommitMovesOnlyThose)
{
    temp_dir dir;
    members now;
    for (const char *name : {"a.class", "b.class", "c.class", "d.class", "e.class", "f.class"})
        now.push_back({name, std::string("old ") + name + std::string(2000, name[0]) + "\n"});
    ASSERT_TRUE(make_zip(dir / "six.zip", now));
    buffer_of archive(read_file(dir / "six.zip"));
    compressor_of compressor;

    const std::string before = archive.text();
    zip_commit_result result;
    ASSERT_EQ(put(archive, compressor, "b.class", "new b\n", ZIP_COMPACTED, &result, {"d.class", "a.class"}),
              ZIP_COMMIT_DONE);
    replace_in(now, "b.class", "new b\n");
    ASSERT_EQ(judge(dir, archive.text(), now), "");
    EXPECT_EQ(zip_unnamed_bytes(archive.b.bytes, archive.b.size), 0);
    std::vector<std::string> order;
    for (const auto &at : local_order(archive.text()))
        order.push_back(at.second);
    EXPECT_EQ(order, (std::vector<std::string>{"c.class", "e.class", "f.class", "a.class", "d.class", "b.class"}));
    // a.class, the first record, moved: the new version differs from its first record on.
    EXPECT_EQ(result.first_changed, local_order(before)[0].first);

    // The run's commits between append; its last compacts again, moving only
    // what follows the records that stay.
    const size_t kept_end = local_order(archive.text())[3].first;
    for (const char *name : {"a.class", "d.class"}) {
        ASSERT_EQ(put(archive, compressor, name, std::string("new ") + name, ZIP_APPENDED, &result), ZIP_COMMIT_DONE);
        replace_in(now, name, std::string("new ") + name);
        ASSERT_EQ(judge(dir, archive.text(), now), "");
    }
    const std::string appended = archive.text();
    ASSERT_EQ(put(archive, compressor, "g.class", "an added class\n", ZIP_COMPACTED, &result), ZIP_COMMIT_DONE);
    replace_in(now, "g.class", "an added class\n");
    EXPECT_EQ(judge(dir, archive.text(), now), "");
    EXPECT_EQ(zip_unnamed_bytes(archive.b.bytes, archive.b.size), 0);
    EXPECT_EQ(result.first_changed, kept_end);
    EXPECT_EQ(archive.text().substr(0, kept_end), appended.substr(0, kept_end));
}

TEST(ZipCommit, NameMatchesExactlyAndAnArchiveItDoesNotTakeStays)
{
    temp_dir dir;
    ASSERT_TRUE(make_zip(dir / "a.zip", {{"processing/app/debug/compiler.class", "lower case\n"},
                                         {"processing/app/debug/other.class", "another\n"}}));
    buffer_of archive(read_file(dir / "a.zip"));
    compressor_of compressor;
    zip_commit_result result;
    ASSERT_EQ(put(archive, compressor, "processing/app/debug/Compiler.class", "upper case\n", ZIP_APPENDED, &result),
              ZIP_COMMIT_DONE);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(judge(dir, archive.text(),
                    {{"processing/app/debug/compiler.class", "lower case\n"},
                     {"processing/app/debug/other.class", "another\n"},
                     {"processing/app/debug/Compiler.class", "upper case\n"}}),
              "");

    // Zip64 records, a cut archive, no archive at all and a local record
    // that disagrees with its central record are the zip library's.
    int status = -1;
    run_command("cd " + shell_quote(dir.path()) + " && printf 'x' > x && zip -q -fz z64.zip x", &status);
    ASSERT_EQ(status, 0);
    const std::string whole = read_file(dir / "a.zip");
    std::string renamed = whole;
    renamed[ZIP_LOCAL_HEADER] = 'P';  // the first local record's name
    for (const std::string &bytes : {read_file(dir / "z64.zip"), whole.substr(0, whole.size() - 5),
                                     std::string("not an archive at all"), renamed}) {
        buffer_of other(bytes);
        EXPECT_EQ(put(other, compressor, "x", "y", ZIP_APPENDED, &result), ZIP_COMMIT_NOT_OURS);
        EXPECT_EQ(other.text(), bytes);
        EXPECT_EQ(zip_unnamed_bytes(other.b.bytes, other.b.size), -1);
    }
}
