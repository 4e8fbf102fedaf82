#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive_support.h"
#include "install/class_archive.h"
#include "install/zip_commit.h"
#include "install_fixture.h"
#include "opened_root.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"

namespace {

const char old_base[] = "old Base class bytes\n";
const char old_compiler[] = "lower-case compiler\n";
const char manifest[] = "Manifest-Version: 1.0\n";

struct ClassArchiveTest : ::testing::Test {
    temp_dir dir;
    std::string jar = dir / "lib/pde.jar";
    // Recognition comes before the first patch, and its release name matches the "0022/WINDOWS/"
    // prefix that patch() puts before each member.
    void SetUp() override { recognise_as(dir, "0022"); }

    // An archive made by the zip tool: a manifest, a class we replace and one
    // whose name differs from one of ours only in letter case.
    void make_jar()
    {
        ASSERT_TRUE(make_zip(jar, {{"META-INF/MANIFEST.MF", manifest},
                                   {"processing/app/Base.class", old_base},
                                   {"processing/app/debug/compiler.class", old_compiler}}));
    }
    struct root *run = nullptr;  // the folder of a run of commits, while one is open
    int patch(const std::string &member)
    {
        if (run)
            return patch_class_archive(run, &inputs().release, entry("0022/WINDOWS/" + member), member.c_str());
        return patch_class_archive(opened_root(dir.c_str()), &inputs().release, entry("0022/WINDOWS/" + member), member.c_str());
    }
    std::string member_bytes(const std::string &member)
    {
        return run_command("unzip -p " + shell_quote(jar) + " " + shell_quote(member));
    }
    // The user's archive: mode 0640 and, as root, another user's.
    void give_jar_away()
    {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(jar.c_str(), 1234, 1235), 0);
        }
        ASSERT_EQ(chmod(jar.c_str(), 0640), 0);
    }
    void expect_jar_kept_mode_and_owner()
    {
        struct stat st;
        ASSERT_EQ(stat(jar.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (geteuid() == 0) {
            EXPECT_EQ(st.st_uid, 1234u);
            EXPECT_EQ(st.st_gid, 1235u);
        }
    }
};

// Sorted, so that comparisons don't depend on the order of members in the archive. The newline
// that ends the text adds no empty last line.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST_F(ClassArchiveTest, ReplacesAndAddsMembersThatOtherToolsRead)
{
    make_jar();
    ASSERT_EQ(patch("processing/app/Base.class"), 0) << failure_message();
    ASSERT_EQ(patch("processing/app/Editor$1.class"), 0) << failure_message();
    // Lookup is exact: the lower-case member stays beside the new one.
    ASSERT_EQ(patch("processing/app/debug/Compiler.class"), 0) << failure_message();

    // Starts at -1 so that a status that was never set can't pass for success.
    int status = -1;
    run_command("unzip -tq " + shell_quote(jar), &status);
    EXPECT_EQ(status, 0);
    std::string listed = run_command("jar tf " + shell_quote(jar), &status);
    EXPECT_EQ(status, 0);
    // Three files became five: Base.class was replaced, Editor$1.class and Compiler.class were
    // added. The other four names are folder entries.
    std::vector<std::string> expected = {
        "META-INF/",
        "META-INF/MANIFEST.MF",
        "processing/",
        "processing/app/",
        "processing/app/Base.class",
        "processing/app/Editor$1.class",
        "processing/app/debug/",
        "processing/app/debug/Compiler.class",
        "processing/app/debug/compiler.class",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines_of(listed), expected);

    for (const char *member :
         {"processing/app/Base.class", "processing/app/Editor$1.class", "processing/app/debug/Compiler.class"})
        EXPECT_EQ(member_bytes(member), entry_bytes(std::string("0022/WINDOWS/") + member)) << member;
    EXPECT_EQ(member_bytes("processing/app/debug/compiler.class"), old_compiler);
    EXPECT_EQ(member_bytes("META-INF/MANIFEST.MF"), manifest);
}

TEST_F(ClassArchiveTest, ReplacingAgainKeepsOneMemberOfThatName)
{
    make_jar();
    ASSERT_EQ(patch("processing/app/Editor$1.class"), 0) << failure_message();
    ASSERT_EQ(patch("processing/app/Editor$1.class"), 0) << failure_message();
    std::string listed = run_command("unzip -Z1 " + shell_quote(jar));
    std::vector<std::string> names = lines_of(listed);
    // Whole names are counted, so a second patch that appended instead of replacing would give 2.
    EXPECT_EQ(std::count(names.begin(), names.end(), "processing/app/Editor$1.class"), 1);
    EXPECT_EQ(member_bytes("processing/app/Editor$1.class"), entry_bytes("0022/WINDOWS/processing/app/Editor$1.class"));
}

TEST_F(ClassArchiveTest, MissingArchiveFailsAndNothingIsCreated)
{
    // make_jar() is not called here, so even the lib folder is absent and must stay so.
    EXPECT_EQ(patch("processing/app/Base.class"), -1);
    EXPECT_STREQ(failure_message(), "Unable to open file \"lib/pde.jar\".");
    EXPECT_FALSE(file_exists(jar));
    EXPECT_FALSE(is_directory(dir / "lib"));
}

TEST_F(ClassArchiveTest, CorruptArchiveFailsAndStaysAsItWas)
{
    make_jar();
    std::string whole = read_file(jar);
    // Empty, not a zip at all, and cut in half, which loses the directory that a zip keeps at its
    // end.
    const std::string cases[] = {
        "",
        "this is no zip archive at all\n",
        whole.substr(0, whole.size() / 2),
    };
    for (const std::string &bytes : cases) {
        write_file(jar, bytes);
        EXPECT_EQ(patch("processing/app/Base.class"), -1) << bytes.size() << " bytes";
        EXPECT_STREQ(failure_message(), "Unable to open file \"lib/pde.jar\".");
        EXPECT_EQ(read_file(jar), bytes);
    }
}

TEST_F(ClassArchiveTest, ProtectedArchiveIsRefusedAndStaysAsItWas)
{
    make_jar();
    std::string before = read_file(jar);
    // The first two cases differ only in whether the member already exists, which decides between
    // "replacing" and "adding" in the message.
    struct {
        const char *protect;  // what is made read-only
        const char *member;
        const char *message;
    } cases[] = {
        {"lib/pde.jar", "processing/app/Base.class",
         "Unable to write changes to \"lib/pde.jar\", replacing object \"processing/app/Base.class\"."},
        {"lib/pde.jar", "processing/app/Editor$1.class",
         "Unable to write changes to \"lib/pde.jar\", adding object \"processing/app/Editor$1.class\"."},
        // The archive itself is writable, but its new copy cannot be made beside it.
        {"lib", "processing/app/Base.class",
         "Unable to write changes to \"lib/pde.jar\", replacing object \"processing/app/Base.class\"."},
    };
    for (const auto &c : cases) {
        // The modes set below outlast a round, so each case first opens the folder up again; the
        // "lib" case needs a writable archive.
        open_to_everyone(dir.path());
        std::string target = dir / c.protect;
        // A folder keeps its search bits (0555), so the archive in it can still be reached and
        // only making new names fails.
        ASSERT_EQ(chmod(target.c_str(), is_directory(target) ? 0555 : 0444), 0);
        // Root would pass the permission checks, hence the unprivileged run. A result of 1 means
        // that the patch didn't return -1, and 2 that the message was another.
        int status = run_unprivileged([&] {
            if (patch(c.member) != -1)
                return 1;
            return std::string(failure_message()) == c.message ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << c.message;
        EXPECT_EQ(read_file(jar), before) << c.message;
        EXPECT_EQ(run_command("unzip -Z1 " + shell_quote(jar) + " | grep -c Editor"), "0\n");
    }
}

TEST_F(ClassArchiveTest, KeepsModeAndOwnerAndRemovesOnlyOurLeftovers)
{
    make_jar();
    const std::string ours = jar + ".zw~Q1w2E3";
    const std::string foreign = jar + ".backup";
    // What the zip library's own commit left in earlier versions: cut short, or empty.
    const std::string old_cut = jar + ".aB3dE6";
    const std::string old_empty = jar + ".Zz9Yy8";
    std::string whole = read_file(jar);
    write_file(old_cut, whole.substr(0, whole.size() / 2));
    write_file(old_empty, "");
    // A complete archive of that name may be the user's copy.
    const std::string complete = jar + ".copy01";
    write_file(complete, whole);
    write_file(ours, std::string("PK\3\4 cut short", 15));
    ASSERT_EQ(chmod(ours.c_str(), 0600), 0);
    write_file(foreign, "the user's copy\n");
    ASSERT_EQ(chmod(foreign.c_str(), 0600), 0);
    give_jar_away();
    ASSERT_EQ(patch("processing/app/Base.class"), 0) << failure_message();
    EXPECT_EQ(member_bytes("processing/app/Base.class"), entry_bytes("0022/WINDOWS/processing/app/Base.class"));
    EXPECT_FALSE(file_exists(ours));
    EXPECT_EQ(read_file(foreign), "the user's copy\n");
    expect_jar_kept_mode_and_owner();
    EXPECT_EQ(read_file(complete), whole);
    EXPECT_EQ(run_command("ls " + shell_quote(dir / "lib")), "pde.jar\npde.jar.backup\npde.jar.copy01\n");
}

// The commits of one run (the folder opened once), in each way the system
// may keep the old version: the archive that the user had is replaced by the
// first and never written into (a running editor that holds it open reads it
// unchanged); from the third commit on, each writes into the spare only what
// differs from the version there (a small part of the archive), whether the
// system swaps the two names in one step or gives the archive's file a second
// name before the spare takes its place; where it can do neither, each
// commit is a new file renamed into place. Every version tests clean with
// each member old or new; the archive that the run leaves holds no byte that
// no record names, every member with its entry's bytes, and no spare.
TEST_F(ClassArchiveTest, ARunWritesOnlyWhatChangedAndLeavesNoUnnamedBytes)
{
    // The run's class entries in catalogue order; the ones before the last
    // again and again, so that many commits come between the first and the last.
    std::vector<std::string> members;
    for (int round = 0; round < 3; round++) {
        members.push_back("processing/app/Base.class");
        members.push_back("processing/app/Editor$1.class");
    }
    members.push_back("processing/app/debug/Compiler.class");
    const struct {
        const char *way;
        bool swaps, links;
    } ways[] = {{"names swapped", true, true}, {"a second name, then a rename", false, true},
                {"new files", false, false}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        // Beside ours, members the run leaves as they are, enough to tell
        // what a commit writes from the whole archive.
        std::vector<std::pair<std::string, std::string>> start = {
            {"META-INF/MANIFEST.MF", manifest},
            {"processing/app/Base.class", old_base},
            {"processing/app/debug/compiler.class", old_compiler}};
        unsigned noise = 12345;
        for (int i = 0; i < 120; i++) {
            std::string bytes;
            for (int k = 0; k < 2000; k++) {
                noise = noise * 1103515245u + 12345u;
                bytes += (char)(noise >> 16);
            }
            start.push_back({"processing/app/filler/Filler" + std::to_string(i) + ".class", bytes});
        }
        ASSERT_TRUE(make_zip(jar, start));
        give_jar_away();
        const std::string before = read_file(jar);
        int held_open = open(jar.c_str(), O_RDONLY);
        ASSERT_GE(held_open, 0);
        file_ops.write = counted_write;
        file_ops.write_at = counted_write_at;
        if (!way.swaps)
            file_ops.exchange_at = [](fs_handle, const char *, const char *) {
                errno = ENOSYS;
                return -1;
            };
        if (!way.links)
            file_ops.link_at = [](fs_handle, const char *, const char *) {
                errno = EPERM;
                return -1;
            };
        opened_root folder(dir.path());
        run = folder;
        std::set<std::string> spares;
        for (size_t k = 0; k < members.size(); k++) {
            SCOPED_TRACE(members[k] + " at commit " + std::to_string(k + 1));
            bytes_written = 0;
            ASSERT_EQ(patch(members[k]), 0) << failure_message();
            const long long size = (long long)read_file(jar).size();
            if (k < 2 || !way.links) {
                EXPECT_GE(bytes_written, size);
            } else {
                EXPECT_LT(bytes_written, size / 10);
            }
            int status = -1;
            run_command("unzip -tqq " + shell_quote(jar), &status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(member_bytes(members[k]), entry_bytes("0022/WINDOWS/" + members[k]));
            EXPECT_EQ(member_bytes("processing/app/filler/Filler7.class"), start[10].second);
            for (const std::string &name : lines_of(run_command("ls " + shell_quote(dir / "lib"))))
                if (name != "pde.jar")
                    spares.insert(name);
        }
        run = nullptr;
        folder.close();
        file_ops = real_file_ops;

        // The names a spare had: one where names swap, a new one for each
        // commit where the archive's file gets a second name, none for new files.
        if (way.swaps) {
            EXPECT_EQ(spares.size(), 1u);
        } else if (way.links) {
            EXPECT_EQ(spares.size(), members.size() - 1);
        } else {
            EXPECT_TRUE(spares.empty());
        }
        std::string seen(before.size() + 1, '\0');
        ssize_t got = pread(held_open, &seen[0], seen.size(), 0);
        close(held_open);
        EXPECT_EQ(seen.substr(0, got > 0 ? (size_t)got : 0), before);
        EXPECT_EQ(run_command("ls " + shell_quote(dir / "lib")), "pde.jar\n");
        const std::string left = read_file(jar);
        EXPECT_EQ(zip_unnamed_bytes((const unsigned char *)left.data(), left.size()), 0);
        int status = -1;
        run_command("unzip -tq " + shell_quote(jar), &status);
        EXPECT_EQ(status, 0);
        for (const std::string &member : members)
            EXPECT_EQ(member_bytes(member), entry_bytes("0022/WINDOWS/" + member)) << member;
        EXPECT_EQ(member_bytes("processing/app/debug/compiler.class"), old_compiler);
        for (size_t i = 3; i < start.size(); i++)
            EXPECT_EQ(member_bytes(start[i].first), start[i].second) << start[i].first;
        // Every version took the user's archive's mode and owner.
        expect_jar_kept_mode_and_owner();
    }
}
