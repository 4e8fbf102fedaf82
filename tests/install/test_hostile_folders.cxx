// The shipped catalogue installed into Arduino folders that another user
// prepared to lead the installer astray: links and hard links out of the
// folder, FIFOs where files go, foreign files beside the board list. Each case
// says where the run stops (or that it ends) and what was written where; in
// every case nothing outside the Arduino folder changes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/install_inputs.h"
#include "install/library_selection.h"
#include "install/originals.h"
#include "install/restore.h"
#include "install/rules.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "test_support.h"

namespace {

// The install's inputs of the test: the release recognised last, every library.
install_inputs inputs;

std::string bytes_of(const char *name)
{
    int index = find_payload_entry(name);
    EXPECT_GE(index, 0) << name;
    return index < 0 ? "" : std::string((const char *)payload_data[index], payload_sizes[index]);
}

bool is_link(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned long link_count(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (unsigned long)st.st_nlink : 0;
}

// The Arduino folder root/ and, beside it, outside/ with a folder, a file and
// an archive that links in the Arduino folder may lead to.
struct layout {
    temp_dir dir;
    std::string root = dir / "root/";
    std::string outside = dir / "outside/";
};

void make_layout(layout &l)
{
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(l.root) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    make_tree(l.outside + "folder/");
    write_file(l.outside + "file.txt", "outside file\n");
    write_file(l.outside + "folder/boards.txt", "outside.name=Outside\n");
    ASSERT_EQ(system(("cp " + shell_quote(l.root + "lib/pde.jar") + " " + shell_quote(l.outside + "pde.jar")).c_str()),
              0);
}

// The install as the install page runs it on the opened folder: the checks
// before the first entry, the originals kept, then every entry in order. The message of the
// first failure, or "" when every entry was done; *entries_done tells how
// many were.
std::string install_all(const std::string &root, int *entries_done = nullptr)
{
    int ignored;
    if (!entries_done)
        entries_done = &ignored;
    *entries_done = 0;
    opened_root folder(root);
    if (!folder)
        return "the folder does not open";
    install_inputs in = inputs;
    in.root = folder;
    if (check_install_paths(&in) < 0 || check_install_destinations(&in) < 0 || keep_originals(&in) < 0)
        return failure_message();
    for (int i = 0; i < PAYLOAD_COUNT; i++, ++*entries_done) {
        if (install_entry(&in, i, NULL) < 0)
            return failure_message();
    }
    return "";
}

struct hostile_case {
    const char *what;
    std::function<void(layout &)> prepare;
    // The first failure's message; "" when the install ends. $R stands for the
    // Arduino folder.
    std::string stops_with;
    std::function<void(layout &)> check;
    bool before_first_entry = false;  // stopped by the checks before any entry
    bool as_owner = false;  // installed by the folder's owner, an ordinary user, not as root
};

std::string with_root(std::string text, const std::string &root)
{
    for (size_t at = text.find("$R"); at != std::string::npos; at = text.find("$R", at + root.size()))
        text.replace(at, 2, root);
    return text;
}

void replace_with_link(const std::string &path, const std::string &target)
{
    ASSERT_EQ(system(("rm -rf " + shell_quote(path)).c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

}  // namespace

TEST(HostileFolders, NothingLeavesTheArduinoFolder)
{
    select_all_libraries(&inputs.libraries);
    const std::string keywords = bytes_of("0022/keywords.txt");
    const hostile_case cases[] = {
        {"hardware is a link to a folder outside",
         [](layout &l) {
             // The release's own hardware folder, moved out, so the folder is still recognised.
             ASSERT_EQ(rename((l.root + "hardware").c_str(), (l.outside + "hardware").c_str()), 0);
             ASSERT_EQ(symlink((l.outside + "hardware").c_str(), (l.root + "hardware").c_str()), 0);
         },
         "Directory \"$Rhardware/\" leads outside \"$R\".", nullptr, true},
        {"hardware/zorvik is a link to a folder outside",
         [](layout &l) { ASSERT_EQ(symlink((l.outside + "folder").c_str(), (l.root + "hardware/zorvik").c_str()), 0); },
         "Directory \"$Rhardware/zorvik/\" leads outside \"$R\".", nullptr, true},
        {"examples/Zorvik is a link to a folder outside",
         [](layout &l) { ASSERT_EQ(symlink((l.outside + "folder").c_str(), (l.root + "examples/Zorvik").c_str()), 0); },
         "Directory \"$Rexamples/Zorvik/\" leads outside \"$R\".", nullptr, true},
        {"src is a link to the folder above",
         [](layout &l) { ASSERT_EQ(symlink("..", (l.root + "src").c_str()), 0); },
         "Directory \"$Rsrc/\" leads outside \"$R\".", nullptr, true},
        {"lib/keywords.txt is a link to a file outside: the link is replaced",
         [](layout &l) { replace_with_link(l.root + "lib/keywords.txt", l.outside + "file.txt"); }, "",
         [&](layout &l) {
             EXPECT_FALSE(is_link(l.root + "lib/keywords.txt"));
             EXPECT_EQ(read_file(l.root + "lib/keywords.txt"), keywords);
         }},
        {"lib/keywords.txt is a hard link of a file outside: the name gets a file of its own",
         [](layout &l) {
             ASSERT_EQ(unlink((l.root + "lib/keywords.txt").c_str()), 0);
             ASSERT_EQ(link((l.outside + "file.txt").c_str(), (l.root + "lib/keywords.txt").c_str()), 0);
         },
         "",
         [&](layout &l) {
             EXPECT_EQ(link_count(l.root + "lib/keywords.txt"), 1u);
             EXPECT_EQ(read_file(l.root + "lib/keywords.txt"), keywords);
         }},
        {"a release library file is a hard link of a file outside",
         [](layout &l) {
             make_tree(l.root + "libraries/ArduinoTestSuite/");
             ASSERT_EQ(link((l.outside + "file.txt").c_str(),
                            (l.root + "libraries/ArduinoTestSuite/ArduinoTestSuite.h").c_str()),
                       0);
         },
         "",
         [](layout &l) {
             EXPECT_EQ(read_file(l.root + "libraries/ArduinoTestSuite/ArduinoTestSuite.h"),
                       bytes_of("0022/libraries/ArduinoTestSuite/ArduinoTestSuite.h"));
         }},
        {"a tool is a link to a file outside that does not exist yet",
         [](layout &l) {
             ASSERT_EQ(symlink((l.outside + "new.exe").c_str(), (l.root + "hardware/tools/avr/bin/zorvik.exe").c_str()),
                       0);
         },
         "",
         [](layout &l) {
             EXPECT_FALSE(is_link(l.root + "hardware/tools/avr/bin/zorvik.exe"));
             EXPECT_EQ(read_file(l.root + "hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));
         }},
        {"the board list is a link to a file outside: its lines are never read",
         [](layout &l) {
             make_tree(l.root + "hardware/zorvik/");
             ASSERT_EQ(symlink((l.outside + "folder/boards.txt").c_str(), (l.root + "hardware/zorvik/boards.txt").c_str()),
                       0);
         },
         "Unable to read \"hardware/zorvik/boards.txt\": it leads outside \"$R\".", nullptr, true},
        {"a foreign boards.tmp, also a link outside, is left alone",
         [](layout &l) {
             make_tree(l.root + "hardware/zorvik/");
             ASSERT_EQ(symlink((l.outside + "file.txt").c_str(), (l.root + "hardware/zorvik/boards.tmp").c_str()), 0);
         },
         "",
         [](layout &l) {
             EXPECT_TRUE(is_link(l.root + "hardware/zorvik/boards.tmp"));
             EXPECT_FALSE(is_link(l.root + "hardware/zorvik/boards.txt"));
             EXPECT_EQ(read_file(l.root + "hardware/zorvik/boards.txt"), bytes_of("0022/boards.txt"));
         }},
        {"the class archive is a link to an archive outside",
         [](layout &l) { replace_with_link(l.root + "lib/pde.jar", l.outside + "pde.jar"); },
         "Unable to open file \"lib/pde.jar\": it leads outside \"$R\".", nullptr, true},
        {"the class archive is a hard link of an archive outside",
         [](layout &l) {
             ASSERT_EQ(unlink((l.root + "lib/pde.jar").c_str()), 0);
             ASSERT_EQ(link((l.outside + "pde.jar").c_str(), (l.root + "lib/pde.jar").c_str()), 0);
         },
         "",
         [](layout &l) {
             EXPECT_EQ(link_count(l.root + "lib/pde.jar"), 1u);
             int status = -1;
             run_command("unzip -tq " + shell_quote(l.root + "lib/pde.jar"), &status);
             EXPECT_EQ(status, 0);
         }},
        {"a link that stays inside is followed",
         [](layout &l) {
             make_tree(l.root + "hardware/zorvik-real/");
             ASSERT_EQ(symlink("zorvik-real", (l.root + "hardware/zorvik").c_str()), 0);
         },
         "",
         [](layout &l) {
             EXPECT_TRUE(is_link(l.root + "hardware/zorvik"));
             EXPECT_EQ(read_file(l.root + "hardware/zorvik-real/boards.txt"), bytes_of("0022/boards.txt"));
             EXPECT_EQ(read_file(l.root + "hardware/zorvik-real/cores/zorvik/binary.h"),
                       bytes_of("cores/zorvik/binary.h"));
         }},
        {"a FIFO where the board list goes",
         [](layout &l) {
             make_tree(l.root + "hardware/zorvik/");
             ASSERT_EQ(mkfifo((l.root + "hardware/zorvik/boards.txt").c_str(), 0644), 0);
         },
         "Unable to read \"hardware/zorvik/boards.txt\": it is not a regular file.", nullptr},
        {"a FIFO where a tool goes",
         [](layout &l) { ASSERT_EQ(mkfifo((l.root + "hardware/tools/avr/bin/zorvik.exe").c_str(), 0644), 0); },
         "Unable to write file \"hardware/tools/avr/bin/zorvik.exe\": it is not a regular file.", nullptr},
        {"user files named like the installer's temporary files stay; its own leftover goes",
         [](layout &l) {
             make_tree(l.root + "libraries/AmberLCD/");
             for (const char *name : {"lib/theme.zwcolors", "libraries/AmberLCD/notes.zwbackup",
                                      "lib/keywords.txt.zwAb12Cd", "lib/notes.txt.zw~Ab12Cd",
                                      "lib/keywords.txt.zw~Ab12Cd"})
                 write_file(l.root + name, std::string("kept by the user: ") + name + "\n");
         },
         "",
         [](layout &l) {
             for (const char *name : {"lib/theme.zwcolors", "libraries/AmberLCD/notes.zwbackup",
                                      "lib/keywords.txt.zwAb12Cd", "lib/notes.txt.zw~Ab12Cd"})
                 EXPECT_EQ(read_file(l.root + name), std::string("kept by the user: ") + name + "\n") << name;
             EXPECT_FALSE(file_exists(l.root + "lib/keywords.txt.zw~Ab12Cd")) << "the killed run's new file";
         }},
        {"a folder that takes no new file, whose files its owner may write: written in place",
         [](layout &l) {
             ASSERT_EQ(install_all(l.root), "");
             const std::string bin = l.root + "hardware/tools/avr/bin/";
             write_file(bin + "zorvik.exe", "an earlier version\n");
             ASSERT_EQ(system(("chown -R 65534:65534 " + shell_quote(l.root)).c_str()), 0);
             open_to_everyone(l.dir.path());
             ASSERT_EQ(chmod(bin.c_str(), 0555), 0);
         },
         "",
         [](layout &l) {
             const std::string bin = l.root + "hardware/tools/avr/bin/";
             EXPECT_EQ(read_file(bin + "zorvik.exe"), bytes_of("zorvik.exe"));
             struct stat st;
             ASSERT_EQ(stat(bin.c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0555u);
             EXPECT_EQ(run_command("ls " + shell_quote(bin) + " | grep -c zw~"), "0\n");
         },
         false, true},
    };
    for (const hostile_case &c : cases) {
        SCOPED_TRACE(c.what);
        layout l;
        make_layout(l);
        // After the folder page recognised the folder, as a racing user would.
        ASSERT_TRUE(recognise_arduino_folder(opened_root(l.root), &inputs.release));
        c.prepare(l);
        const std::string outside_before = describe_tree(l.outside);
        std::string stopped;
        int entries_done = 0;
        if (c.as_owner) {
            temp_dir report;
            open_to_everyone(report.path());
            const std::string said = report / "said";
            int status = run_unprivileged([&] {
                std::string message = install_all(l.root);
                FILE *out = fopen(said.c_str(), "w");
                return out && fputs(message.c_str(), out) >= 0 && fclose(out) == 0 ? 0 : 1;
            });
            EXPECT_EQ(status, 0);
            stopped = read_file(said);
        } else {
            stopped = install_all(l.root, &entries_done);
        }
        EXPECT_EQ(stopped, with_root(c.stops_with, l.root));
        if (c.before_first_entry) {
            EXPECT_EQ(entries_done, 0);
        }
        EXPECT_EQ(describe_tree(l.outside), outside_before);
        EXPECT_EQ(run_command("ls " + shell_quote(l.dir.path())), "outside\nroot\n");
        if (c.check)
            c.check(l);
    }
}

// As root, into a folder that an ordinary user owns, where the board list and
// the class archive are hard links to root's own files (a set-uid program,
// a private archive): neither is read into a file of the user's, nor gives
// its owner or set-uid bit to one; the install stops before it and names it.
// The kernel's fs.protected_hardlinks keeps a user from making such links
// where it is 1, so root makes them here, as a user could where it is 0.
TEST(HostileFolders, HardLinksToRootsFilesAreNeitherReadNorGivenAway)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the install runs as root against another user's folder";
    select_all_libraries(&inputs.libraries);
    struct {
        const char *what;
        bool archive_linked;
        const char *stops_with;
    } cases[] = {
        {"both linked", true, "Unable to open file \"lib/pde.jar\": it has other names, and another owner than its folder."},
        {"the board list linked", false,
         "Unable to read \"hardware/zorvik/boards.txt\": it has other names, and another owner than its folder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        layout l;
        make_layout(l);
        ASSERT_TRUE(recognise_arduino_folder(opened_root(l.root), &inputs.release));
        // Root's files outside: a set-uid program and a private archive.
        write_file(l.outside + "program", "#!/bin/sh\nid -u\n");
        ASSERT_EQ(chmod((l.outside + "program").c_str(), 04755), 0);
        ASSERT_EQ(chmod((l.outside + "pde.jar").c_str(), 0600), 0);
        make_tree(l.root + "hardware/zorvik/");
        ASSERT_EQ(link((l.outside + "program").c_str(), (l.root + "hardware/zorvik/boards.txt").c_str()), 0);
        if (c.archive_linked) {
            ASSERT_EQ(unlink((l.root + "lib/pde.jar").c_str()), 0);
            ASSERT_EQ(link((l.outside + "pde.jar").c_str(), (l.root + "lib/pde.jar").c_str()), 0);
        }
        ASSERT_EQ(system(("find " + shell_quote(l.root) + " -user 0 -links 1 -exec chown -h 65534:65534 {} + && "
                          "find " + shell_quote(l.root) + " -type d -exec chown 65534:65534 {} +")
                             .c_str()),
                  0);
        const std::string outside_before = describe_tree(l.outside);
        EXPECT_EQ(install_all(l.root), c.stops_with);
        EXPECT_EQ(describe_tree(l.outside), outside_before) << "root's files are as they were";
        // Every file and folder of the user's folder that the install wrote
        // or made is his, and nothing has a set-uid or set-gid bit but the
        // two names of root's own files, which are left as they were.
        std::string found = run_command("cd " + shell_quote(l.root) +
                                        " && find . \\( -type d -user 0 \\) -o \\( ! -type d -links 1 \\( -user 0 -o "
                                        "-perm -4000 -o -perm -2000 \\) \\) -print");
        EXPECT_EQ(found, "");
        EXPECT_EQ(link_count(l.root + "hardware/zorvik/boards.txt"), 2u);
        EXPECT_EQ(link_count(l.root + "lib/pde.jar"), c.archive_linked ? 2u : 1u);
        EXPECT_EQ(run_command("ls -a " + shell_quote(l.root + "lib") + " | grep -c zw~"), "0\n");
        if (!c.archive_linked) {
            // The archive was the user's: patched, and still his.
            struct stat st;
            ASSERT_EQ(stat((l.root + "lib/pde.jar").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 65534u);
        }
    }
}

// Recognition reads the folder as the system would, through links wherever
// they lead (a copy of the release's files elsewhere), but opens nothing that
// is not a regular file: a link to a FIFO or a device makes that rule fail.
TEST(HostileFolders, RecognitionReadsThroughLinksAndOpensOnlyFiles)
{
    struct {
        const char *what;
        std::function<void(layout &)> prepare;
        bool recognised;
    } cases[] = {
        {"hardware is a link to a folder outside",
         [](layout &l) {
             ASSERT_EQ(rename((l.root + "hardware").c_str(), (l.outside + "hardware").c_str()), 0);
             ASSERT_EQ(symlink((l.outside + "hardware").c_str(), (l.root + "hardware").c_str()), 0);
         },
         true},
        {"reference, examples, arduino.exe and lib are links to a copy outside",
         [](layout &l) {
             for (const char *name : {"reference", "examples", "arduino.exe", "lib"}) {
                 ASSERT_EQ(rename((l.root + name).c_str(), (l.outside + name).c_str()), 0);
                 ASSERT_EQ(symlink((l.outside + name).c_str(), (l.root + name).c_str()), 0);
             }
         },
         true},
        {"the class archive is a relative link to an archive outside",
         [](layout &l) { replace_with_link(l.root + "lib/pde.jar", "../../outside/pde.jar"); }, true},
        {"hardware is a link to a folder inside",
         [](layout &l) {
             ASSERT_EQ(rename((l.root + "hardware").c_str(), (l.root + "hardware-real").c_str()), 0);
             ASSERT_EQ(symlink("hardware-real", (l.root + "hardware").c_str()), 0);
         },
         true},
        {"the class archive is an absolute link to an archive inside",
         [](layout &l) {
             ASSERT_EQ(rename((l.root + "lib/pde.jar").c_str(), (l.root + "pde-real.jar").c_str()), 0);
             ASSERT_EQ(symlink((l.root + "pde-real.jar").c_str(), (l.root + "lib/pde.jar").c_str()), 0);
         },
         true},
        {"the class archive is a link to a FIFO outside",
         [](layout &l) {
             ASSERT_EQ(mkfifo((l.outside + "fifo").c_str(), 0644), 0);
             replace_with_link(l.root + "lib/pde.jar", l.outside + "fifo");
         },
         false},
        {"arduino.exe is a link to a device",
         [](layout &l) { replace_with_link(l.root + "arduino.exe", "/dev/null"); }, false},
        {"arduino.exe is a link to nothing",
         [](layout &l) { replace_with_link(l.root + "arduino.exe", l.outside + "none.exe"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        layout l;
        make_layout(l);
        c.prepare(l);
        // In a child, so that a call that blocks ends the child, not the test.
        int status = run_in_child([&] {
            alarm(20);
            return recognise_arduino_folder(opened_root(l.root), &inputs.release) ? 1 : 0;
        });
        EXPECT_EQ(status, c.recognised ? 1 : 0);
    }
}

// An Arduino folder reached through a link whose real path is far longer
// than the given one: only the given paths count, so it installs completely.
TEST(HostileFolders, FolderBehindALinkWithALongerRealPathInstalls)
{
    select_all_libraries(&inputs.libraries);
    temp_dir dir;
    std::string real = dir.path();
    while (real.size() < 200)
        real += "a-long-folder-name/";
    const std::string given = dir / "arduino/";
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(real) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(symlink(real.c_str(), (dir / "arduino").c_str()), 0);
    ASSERT_TRUE(recognise_arduino_folder(opened_root(given), &inputs.release));
    EXPECT_EQ(install_all(given), "");
    EXPECT_EQ(read_file(real + "hardware/zorvik/boards.txt"), bytes_of("0022/boards.txt"));
    EXPECT_EQ(read_file(real + "hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));
    EXPECT_TRUE(recognise_arduino_folder(opened_root(given), &inputs.release));
}

// Recognition opens every file it tests without waiting: a FIFO where a rules
// file or the class archive should be makes the release fail at once.
TEST(HostileFolders, FifoNeverBlocksRecognition)
{
    const char *fifos[] = {"lib/keywords.txt", "lib/pde.jar", "arduino.exe"};
    for (const char *name : fifos) {
        SCOPED_TRACE(name);
        layout l;
        make_layout(l);
        ASSERT_EQ(unlink((l.root + name).c_str()), 0);
        ASSERT_EQ(mkfifo((l.root + name).c_str(), 0644), 0);
        // In a child, so that a call that blocks ends the child, not the test.
        int status = run_in_child([&] {
            alarm(20);
            return recognise_arduino_folder(opened_root(l.root), &inputs.release) ? 1 : 0;
        });
        EXPECT_EQ(status, 0);
    }
}

namespace {

// The restore as --restore runs it on the opened folder; the lines it told.
std::string restore_all(const std::string &root, int *result)
{
    std::string told;
    opened_root folder(root);
    *result = -2;
    install_inputs in = inputs;
    in.root = folder;
    if (!folder || !recognise_arduino_folder(folder, &in.release) || root_lock(folder) != ROOT_OK)
        return "the folder does not open as a recognised one";
    struct restore_summary summary;
    *result = restore_folder(
        &in, false,
        [](const struct restore_step *step, void *data) {
            static const char *const words[] = {"removed", "restored", "cleaned", "folder", "left", "not kept"};
            *(std::string *)data += std::string(words[step->action]) + " " + step->name +
                                    (step->why[0] ? std::string(": ") + step->why : "") + "\n";
        },
        &told, &summary);
    if (*result < 0)
        told += failure_message();
    return told;
}

}  // namespace

// As root, into a folder that an ordinary user owns and installed into: the
// user swaps the install's folders, its kept originals and its record for
// links outside, or writes a record of his own. The restore never reads,
// removes or writes anything outside the folder: what leads outside is left
// and named, a record that names anything but plain names below the folder
// is refused, and nothing in the folder becomes root's.
TEST(HostileFolders, RestoreAsRootChangesNothingOutside)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the restore runs as root against another user's folder";
    select_all_libraries(&inputs.libraries);
    struct hostile_restore {
        const char *what;
        std::function<void(layout &)> prepare;
        std::vector<std::string> told;  // lines the restore tells among its others ("$R" is the folder)
        int result;
    } cases[] = {
        {"hardware/zorvik is a link to a copy of it outside",
         [](layout &l) {
             ASSERT_EQ(system(("cp -a " + shell_quote(l.root + "hardware/zorvik") + " " + shell_quote(l.outside + "zorvik"))
                                  .c_str()),
                       0);
             replace_with_link(l.root + "hardware/zorvik", l.outside + "zorvik");
         },
         {"left hardware/zorvik/boards.txt: it leads outside the folder",
          "left hardware/zorvik/cores/zorvik/binary.h: it leads outside the folder"},
         0},
        {"the originals are a link to a folder outside",
         [](layout &l) {
             ASSERT_EQ(rename((l.root + "zorvikware-originals").c_str(), (l.outside + "kept").c_str()), 0);
             ASSERT_EQ(symlink((l.outside + "kept").c_str(), (l.root + "zorvikware-originals").c_str()), 0);
         },
         {"Unable to read \"zorvikware-originals/record.txt\": it leads outside \"$R\"."},
         -1},
        {"a kept original is a link to a file outside",
         [](layout &l) { replace_with_link(l.root + "zorvikware-originals/1", l.outside + "file.txt"); },
         {"left lib/keywords.txt: its kept original is gone or not as it was kept"},
         0},
        {"a kept original is a FIFO",
         [](layout &l) {
             ASSERT_EQ(unlink((l.root + "zorvikware-originals/1").c_str()), 0);
             ASSERT_EQ(mkfifo((l.root + "zorvikware-originals/1").c_str(), 0644), 0);
         },
         {"left lib/keywords.txt: its kept original is gone or not as it was kept"},
         0},
        {"a file of the install is a hard link of root's copy of it outside",
         [](layout &l) {
             const std::string tool = l.root + "hardware/tools/avr/bin/zorvik.exe";
             ASSERT_EQ(rename(tool.c_str(), (l.outside + "zorvik.exe").c_str()), 0);
             ASSERT_EQ(chown((l.outside + "zorvik.exe").c_str(), 0, 0), 0);
             ASSERT_EQ(link((l.outside + "zorvik.exe").c_str(), tool.c_str()), 0);
         },
         {"left hardware/tools/avr/bin/zorvik.exe: it has other names, and another owner than its folder"},
         0},
        {"the record names a file above the folder",
         [](layout &l) {
             const std::string record = l.root + "zorvikware-originals/record.txt";
             write_file(record, read_file(record) + "new\t../outside/file.txt\n");
         },
         {"\"zorvikware-originals/record.txt\" is not a record of this installer's, so nothing was changed."},
         -1},
        {"the record names a file behind a link outside, with that file's bytes",
         [](layout &l) {
             ASSERT_EQ(symlink(l.outside.c_str(), (l.root + "hardware/out").c_str()), 0);
             const std::string record = l.root + "zorvikware-originals/record.txt";
             const std::string bytes = read_file(l.outside + "file.txt");
             char crc[16];
             snprintf(crc, sizeof crc, "%08x", (unsigned)crc_of(bytes.data(), bytes.size()));
             write_file(record, read_file(record) + "new\thardware/out/file.txt\nwrote\t" + crc + "\t" +
                                    std::to_string(bytes.size()) + "\thardware/out/file.txt\n");
         },
         {"left hardware/out/file.txt: it leads outside the folder"},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        layout l;
        make_layout(l);
        ASSERT_TRUE(recognise_arduino_folder(opened_root(l.root), &inputs.release));
        ASSERT_EQ(system(("chown -R 65534:65534 " + shell_quote(l.root)).c_str()), 0);
        ASSERT_EQ(install_all(l.root), "");
        c.prepare(l);
        const std::string outside_before = describe_tree(l.outside);
        int result = 0;
        std::string told;
        int status = run_in_child([&] {
            alarm(60);
            int ended;
            std::string lines = restore_all(l.root, &ended);
            write_file(l.dir / "told", lines);
            return ended < 0 ? 1 : 0;
        });
        told = read_file(l.dir / "told");
        result = status == 0 ? 0 : -1;
        EXPECT_EQ(result, c.result) << told;
        for (const std::string &line : c.told)
            EXPECT_NE(told.find(with_root(line, l.root)), std::string::npos) << line << "\n" << told;
        EXPECT_EQ(describe_tree(l.outside), outside_before);
        EXPECT_EQ(run_command("ls " + shell_quote(l.dir.path())), "outside\nroot\ntold\n");
        // The links planted and root's own linked file aside, nothing in the
        // folder is root's or set-uid.
        EXPECT_EQ(run_command("cd " + shell_quote(l.root) +
                              " && find . ! -type l \\( -user 0 -o -perm -4000 -o -perm -2000 \\) ! -links 2 -print"),
                  "");
    }
}
