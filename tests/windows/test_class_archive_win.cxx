// The class archive's commits on Windows, which swaps no two names in one
// step: each version after the second is written into the spare only from
// where it differs, and the archive's file gets a second name (a hard link)
// just before the spare takes its place, so that it is the next spare; where
// the file system makes no hard links (FAT, a share; here the link call made
// to fail through the seam), each version is a whole new file. Wine makes
// hard links as NTFS does (FileLinkInformation). Every version opens with
// the zip library's consistency check and holds each member old or new; the
// archive that a run leaves holds no unnamed bytes, every member with its
// entry's bytes, and no spare.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "archive_support.h"
#include "base/message.h"
#include "files/file_ops.h"
#include "install/class_archive.h"
#include "install/zip_commit.h"
#include "install_fixture.h"
#include "opened_root.h"
#include "test_support.h"
#include "test_support_win.h"

namespace {

// The archive made by the zip library, each member deflated.
void make_archive(const std::string &path, const members &start)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto &m : start) {
        zip_source_t *source = zip_source_buffer(archive, m.second.data(), m.second.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, m.first.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// "" when the archive opens with the zip library's consistency check and each
// member reads whole (its checksum checked) with the bytes expected.
std::string judge(const std::string &bytes, const members &expected)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return "the zip library's consistency check refuses it";
    }
    std::string wrong;
    if (zip_get_num_entries(archive, 0) != (zip_int64_t)expected.size())
        wrong = "members: " + std::to_string(zip_get_num_entries(archive, 0));
    for (const auto &m : expected) {
        if (!wrong.empty())
            break;
        zip_file_t *file = zip_fopen(archive, m.first.c_str(), 0);
        std::string read;
        char piece[4096];
        zip_int64_t got = 0;
        while (file && (got = zip_fread(file, piece, sizeof piece)) > 0)
            read.append(piece, (size_t)got);
        if (!file || got < 0 || read != m.second)
            wrong = "member " + m.first + " differs";
        if (file)
            zip_fclose(file);
    }
    zip_discard(archive);
    return wrong;
}

}  // namespace

TEST(ClassArchiveWindows, CommitsThroughASecondNameOrAsWholeNewFiles)
{
    // The run's class entries in catalogue order, the ones before the last
    // again and again, so that many commits come between the first and the last.
    std::vector<std::string> run_members;
    for (int round = 0; round < 3; round++) {
        run_members.push_back("processing/app/Base.class");
        run_members.push_back("processing/app/Editor$1.class");
    }
    run_members.push_back("processing/app/debug/Compiler.class");
    for (bool links : {true, false}) {
        SCOPED_TRACE(links ? "a second name, then a rename" : "new files");
        temp_dir dir;
        recognise_as(dir, "0022");
        const std::string jar = dir / "lib/pde.jar";
        make_tree(dir / "lib/");
        members now = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                       {"processing/app/Base.class", "old Base class bytes\n"}};
        unsigned noise = 12345;
        for (int i = 0; i < 120; i++) {
            std::string bytes;
            for (int k = 0; k < 2000; k++) {
                noise = noise * 1103515245u + 12345u;
                bytes += (char)(noise >> 16);
            }
            now.push_back({"processing/app/filler/Filler" + std::to_string(i) + ".class", bytes});
        }
        make_archive(jar, now);
        file_ops.write = counted_write;
        file_ops.write_at = counted_write_at;
        if (!links)
            file_ops.link_at = [](fs_handle, const char *, const char *) {
                errno = ENOSYS;  // what FAT and a share answer
                return -1;
            };
        opened_root folder(dir.path());
        std::set<std::string> spares;
        for (size_t k = 0; k < run_members.size(); k++) {
            const std::string &member = run_members[k];
            SCOPED_TRACE(member + " at commit " + std::to_string(k + 1));
            bytes_written = 0;
            ASSERT_EQ(patch_class_archive(folder, &inputs().release, entry("0022/WINDOWS/" + member), member.c_str()), 0)
                << failure_message();
            replace_in(now, member, entry_bytes("0022/WINDOWS/" + member));
            const std::string bytes = read_file(jar);
            EXPECT_EQ(judge(bytes, now), "");
            if (k < 2 || !links) {
                EXPECT_GE(bytes_written, (long long)bytes.size());
            } else {
                EXPECT_LT(bytes_written, (long long)bytes.size() / 10);
            }
            for (const std::string &name : names_in(dir / "lib/"))
                if (name != "pde.jar")
                    spares.insert(name);
        }
        folder.close();
        file_ops = real_file_ops;
        // A new name for each spare where the archive's file gets a second
        // name; none for new files.
        EXPECT_EQ(spares.size(), links ? run_members.size() - 1 : 0u);
        EXPECT_EQ(names_in(dir / "lib/"), std::vector<std::string>{"pde.jar"});
        const std::string left = read_file(jar);
        EXPECT_EQ(judge(left, now), "");
        EXPECT_EQ(zip_unnamed_bytes((const unsigned char *)left.data(), left.size()), 0);
    }
}
