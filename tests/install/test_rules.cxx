/*
 * Installs the fixture's payload entries into temporary folders and checks what lands on disk,
 * what the failure text says and what the plan reports. A test first has a release recognised,
 * then calls install_entry by entry index with inputs tied to a root opened for that call, and
 * afterwards reads the folder back with shell tools. The library selection, the recognised
 * release, the failure message and last_plan are shared state, so a test sets what it depends on
 * before it checks it. One test swaps functions in the global file_ops table and has to put the
 * real ones back.
 */
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/library_selection.h"
#include "install/rules.h"
#include "install_fixture.h"
#include "opened_root.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"

namespace {

// The plan of the entry that the test installed last: its anti-virus mark
// is the hint that the failure advice takes.
entry_plan last_plan;

// Of the optional libraries only "Servo" is selected.
struct RulesTest : ::testing::Test {
    // gtest builds a new fixture object for each test, so each one starts with its own folder.
    temp_dir dir;
    // Runs once before the first test of the suite. The selection stays in the shared inputs, so
    // the tests rely on it without repeating it.
    static void SetUpTestSuite() { ASSERT_EQ(select_libraries(&inputs().libraries, "Servo"), 0); }
};

// An archive made by the zip tool, with the manifest only.
void make_jar(const temp_dir &dir)
{
    // A failed ASSERT here returns from this helper only; the calling test goes on, with the
    // failure recorded.
    ASSERT_TRUE(make_zip(dir / "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}));
}

// Every regular file below the folder, relative to it.
std::set<std::string> files_below(const temp_dir &dir)
{
    // Links and folders are not listed, because -type f matches regular files only.
    std::istringstream in(run_command("cd " + shell_quote(dir.path()) + " && find . -type f"));
    std::set<std::string> out;
    // find prints "./lib/pde.jar"; dropping the first two characters leaves "lib/pde.jar", the
    // form the tables use.
    for (std::string line; std::getline(in, line);)
        out.insert(line.substr(2));
    return out;
}

// What one release should produce. An entry found neither in written nor among the patched classes
// is expected to be skipped.
struct release_case {
    const char *tag;
    std::map<std::string, std::string> written;  // entry -> destination
    std::vector<std::string> members;             // class entries patched
};

// Entries that start with a release tag appear only under that release, while untagged ones such
// as "zorvik.exe" are in both. The obsolete marker usb_old.c is left out because it writes
// nothing.
const std::vector<release_case> release_cases = {
    {"0022",
     {
         {"zorvik.exe", "hardware/tools/avr/bin/zorvik.exe"},
         {"zorvik", "hardware/tools/avr/bin/zorvik"},
         {"zorvik_reboot.exe", "hardware/tools/avr/bin/zorvik_reboot.exe"},
         {"zorvik.app/Contents/MacOS/zorvik", "hardware/tools/avr/bin/zorvik.app/Contents/MacOS/zorvik"},
         {"mkdiskimg.exe", "hardware/tools/avr/bin/mkdiskimg.exe"},
         {"0022/Editor.java", "src/Editor.java"},
         {"0022/keywords.txt", "lib/keywords.txt"},
         {"cores/zorvik/binary.h", "hardware/zorvik/cores/zorvik/binary.h"},
         {"cores/zorvik/usb_28.c", "hardware/zorvik/cores/zorvik/usb_28.c"},
         {"cores/zorvik/usb_27.c", "hardware/zorvik/cores/zorvik/usb_27.c"},
         {"cores/loose.h", "hardware/zorvik/cores/loose.h"},
         {"0022/libraries/ArduinoTestSuite/ArduinoTestSuite.h", "libraries/ArduinoTestSuite/ArduinoTestSuite.h"},
         {"0022/libraries/ArduinoTestSuite/keywords.txt", "libraries/ArduinoTestSuite/keywords.txt"},
         {"0022/examples/2.Digital/Button/Button.pde", "examples/2.Digital/Button/Button.pde"},
         {"examples/Zorvik/Tutorial1/Blink/Blink.pde", "examples/Zorvik/Tutorial1/Blink/Blink.pde"},
         {"libraries/Servo/Servo.h", "libraries/Servo/Servo.h"},
         {"libraries/Servo/examples/Sweep/Sweep.pde", "libraries/Servo/examples/Sweep/Sweep.pde"},
         {"0022/boards.txt", "hardware/zorvik/boards.txt"},
     },
     {"processing/app/Base.class", "processing/app/Editor$1.class", "processing/app/debug/Compiler.class"}},
    {"1.0-rc1",
     {
         {"zorvik.exe", "hardware/tools/avr/bin/zorvik.exe"},
         {"zorvik", "hardware/tools/avr/bin/zorvik"},
         {"zorvik_reboot.exe", "hardware/tools/avr/bin/zorvik_reboot.exe"},
         {"zorvik.app/Contents/MacOS/zorvik", "hardware/tools/avr/bin/zorvik.app/Contents/MacOS/zorvik"},
         {"mkdiskimg.exe", "hardware/tools/avr/bin/mkdiskimg.exe"},
         {"1.0-rc1/keywords.txt", "lib/keywords.txt"},
         {"cores/zorvik/binary.h", "hardware/zorvik/cores/zorvik/binary.h"},
         {"cores/zorvik/usb_28.c", "hardware/zorvik/cores/zorvik/usb_28.c"},
         {"cores/zorvik/usb_27.c", "hardware/zorvik/cores/zorvik/usb_27.c"},
         {"cores/loose.h", "hardware/zorvik/cores/loose.h"},
         {"1.0-rc1/examples/1.Basics/Blink/Blink.pde", "examples/1.Basics/Blink/Blink.pde"},
         {"examples/Zorvik/Tutorial1/Blink/Blink.pde", "examples/Zorvik/Tutorial1/Blink/Blink.pde"},
         {"libraries/Servo/Servo.h", "libraries/Servo/Servo.h"},
         {"libraries/Servo/examples/Sweep/Sweep.pde", "libraries/Servo/examples/Sweep/Sweep.pde"},
         {"1.0-rc1/boards.txt", "hardware/zorvik/boards.txt"},
     },
     {"processing/app/Base.class"}},
};

}  // namespace

// Every fixture entry in catalogue order: each lands where the destinations
// table says, classes go into the archive, and nothing else is written.
TEST_F(RulesTest, DestinationsOfEveryEntry)
{
    for (const release_case &c : release_cases) {
        SCOPED_TRACE(c.tag);
        temp_dir dir;
        // Recognition must come before the installs, since the destinations are looked up in the
        // recognised release.
        recognise_as(dir, c.tag);
        make_jar(dir);
        std::string windows = std::string(c.tag) + "/WINDOWS/";
        for (int i = 0; i < PAYLOAD_COUNT; i++) {
            std::string name = payload_names[i];
            // A known text set before each install shows whether that one entry touched the
            // message.
            set_failure_message("untouched");
            // The temporary opened_root lives until the end of the full expression, so the root
            // stays open for the whole install_entry call.
            ASSERT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), i, &last_plan), 0) << name << ": " << failure_message();
            // rfind with position 0 is a prefix test. The size check comes before compare because
            // size() - 6 is unsigned and would wrap for a shorter name. For "0022",
            // "0022/WINDOWS/processing/app/Base.class" passes, and the same name under "1.0-rc1/"
            // does not.
            bool is_class = name.rfind(windows, 0) == 0 && name.size() > 6 &&
                            name.compare(name.size() - 6, 6, ".class") == 0;
            // count is asked first because at throws for a name that is not in the map.
            bool is_tool = c.written.count(name) && c.written.at(name).rfind("hardware/tools/avr/bin/", 0) == 0;
            // Checked for skipped entries as well, so a mark left by the previous entry would show
            // up here.
            EXPECT_EQ(last_plan.antivirus, is_tool || is_class) << name;
            if (!c.written.count(name) && !is_class) {
                EXPECT_STREQ(failure_message(), "untouched") << name << " was skipped";
            }
        }
        // The archive is there before any install, so it belongs to the expected files although no
        // row names it.
        std::set<std::string> expected = {"lib/pde.jar"};
        for (const auto &w : c.written) {
            expected.insert(w.second);
            // The boards file is compared on its own after the loop; its destination still goes
            // into the expected set.
            if (w.first.find("boards.txt") == std::string::npos) {
                EXPECT_EQ(read_file(dir / w.second), entry_bytes(w.first)) << w.first;
            }
        }
        EXPECT_EQ(read_file(dir / "hardware/zorvik/boards.txt"), entry_bytes(std::string(c.tag) + "/boards.txt"));
        // Comparing whole sets catches a missing file and a stray one alike. For "0022" that is 18
        // destinations and the archive, 19 files.
        EXPECT_EQ(files_below(dir), expected);

        std::string jar = shell_quote(dir / "lib/pde.jar");
        std::istringstream listed(run_command("unzip -Z1 " + jar));
        std::set<std::string> members;
        for (std::string line; std::getline(listed, line);)
            members.insert(line);
        // The archive listing has a record for the folder META-INF/ as well as for the manifest in
        // it.
        std::set<std::string> expected_members = {"META-INF/", "META-INF/MANIFEST.MF"};
        for (const std::string &m : c.members) {
            expected_members.insert(m);
            // The member name is the entry name without its "0022/WINDOWS/" prefix. Quoting
            // matters for Editor$1.class, where the shell would otherwise expand $1.
            EXPECT_EQ(run_command("unzip -p " + jar + " " + shell_quote(m)), entry_bytes(windows + m)) << m;
        }
        EXPECT_EQ(members, expected_members);
        EXPECT_EQ(run_command("unzip -p " + jar + " META-INF/MANIFEST.MF"), "Manifest-Version: 1.0\n");
    }
}

TEST_F(RulesTest, ObsoleteCoreMarkerRemovesTheOldFile)
{
    recognise_as(dir, "0022");
    int marker = entry("cores/zorvik/usb_old.c");
    const std::string folder = dir / "hardware/zorvik/cores/zorvik/";
    const std::string old_file = folder + "usb_old.c";

    // Absent: nothing to do, nothing made.
    ASSERT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), marker, &last_plan), 0) << failure_message();
    // Not even the top folder of the path may be made just to look for the old file.
    EXPECT_FALSE(is_directory(dir / "hardware"));

    // What stands at the name goes when a file there opens for reading; a
    // link goes itself, wherever it leads, and never what it leads to.
    temp_dir outside;
    // A second temporary folder holds the link targets, so that a removal which follows a link
    // would change something outside the Arduino folder.
    write_file(outside / "kept.c", "outside\n");
    make_tree(outside / "folder/");
    // gone says whether the name itself must have disappeared after the install. The install
    // succeeds in each case, including those where the name stays.
    struct {
        const char *what;
        std::function<void()> prepare;
        bool gone;
    } cases[] = {
        {"a file left by an earlier install", [&] { write_file(old_file, "left by an earlier install\n"); }, true},
        {"a folder of that name, which is no core file", [&] { make_tree(old_file + "/"); }, false},
        {"a link to a file inside", [&] { symlink("kept.c", old_file.c_str()); }, true},
        {"a link to a readable file outside", [&] { symlink((outside / "kept.c").c_str(), old_file.c_str()); }, true},
        {"a link to a folder outside", [&] { symlink((outside / "folder").c_str(), old_file.c_str()); }, false},
        {"a link to nothing", [&] { symlink("nothing.c", old_file.c_str()); }, false},
    };
    // Taken once before the cases run; each case must leave this description unchanged.
    const std::string outside_before = describe_tree(outside.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left at the name, which may be a folder or a link, before
        // the next one is prepared.
        run_command("rm -rf " + shell_quote(folder));
        make_tree(folder);
        write_file(folder + "kept.c", "inside\n");
        c.prepare();
        ASSERT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), marker, &last_plan), 0) << failure_message();
        struct stat st;
        // lstat looks at the link itself. stat would follow it and report the link to nothing as
        // missing although it is still there.
        EXPECT_EQ(lstat(old_file.c_str(), &st) != 0, c.gone);
        EXPECT_EQ(read_file(folder + "kept.c"), "inside\n");
        EXPECT_EQ(describe_tree(outside.path()), outside_before);
    }
    run_command("rm -rf " + shell_quote(folder));
    make_tree(folder);

    write_file(old_file, "left by an earlier install\n");
    open_to_everyone(dir.path());
    // Deleting a name needs write permission on its folder, not on the file. With 0555 the file
    // still opens for reading, but its removal is refused.
    chmod((dir / "hardware/zorvik/cores/zorvik").c_str(), 0555);
    // Run without privileges because root is not held back by permission bits. The codes tell the
    // failures apart: 1 when the install did not return -1, 2 when the message was another one.
    int status = run_unprivileged([&] {
        if (install_entry(inputs_at(opened_root(dir.c_str())), marker, &last_plan) != -1)
            return 1;
        return std::string(failure_message()) == "Unable to delete \"hardware/zorvik/cores/zorvik/usb_old.c\"." ? 0
                                                                                                              : 2;
    });
    // The folder is writable again, so in the next step its permissions can no longer be what
    // keeps the file.
    chmod((dir / "hardware/zorvik/cores/zorvik").c_str(), 0777);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(file_exists(old_file));

    // A file that does not open for reading is left where it is.
    chmod(old_file.c_str(), 0000);
    status = run_unprivileged([&] { return install_entry(inputs_at(opened_root(dir.c_str())), marker, &last_plan) == 0 ? 0 : 1; });
    EXPECT_EQ(status, 0) << failure_message();
    EXPECT_TRUE(file_exists(old_file));
}

// An obsolete core file that another program holds, even from reading: its
// remove is tried again for 5 s, and then the step's message says that it
// is in use.
TEST_F(RulesTest, ObsoleteCoreFileInUseIsTriedAgainThenSaidToBeInUse)
{
    recognise_as(dir, "0022");
    int marker = entry("cores/zorvik/usb_old.c");
    const std::string old_file = dir / "hardware/zorvik/cores/zorvik/usb_old.c";
    // Static, so that the lambdas below can use them without a capture; only a lambda without
    // captures converts to a plain function pointer.
    static int held;  // the removes it refuses yet; -1: every one
    static unsigned waited;
    void (*saved_pause)(unsigned) = in_use_pause;
    // Adds up the requested time instead of sleeping, so the 5 s case costs no real time and the
    // total can be compared exactly.
    in_use_pause = [](unsigned milliseconds) { waited += milliseconds; };
    file_ops.open_at = [](fs_handle folder, const char *name, open_as how, unsigned mode) {
        // Opening is refused while the file is held but does not use up a try; only the remove
        // below counts held down. Opens of other names, or for another purpose, reach the real
        // function.
        if (how == OPEN_READ && strcmp(name, "usb_old.c") == 0 && held != 0) {
            errno = EBUSY;
            return NO_HANDLE;
        }
        return real_file_ops.open_at(folder, name, how, mode);
    };
    file_ops.remove_at = [](fs_handle folder, const char *name) {
        if (strcmp(name, "usb_old.c") != 0 || held == 0)
            return real_file_ops.remove_at(folder, name);
        // With 4, four removes are refused and the fifth reaches the real function. A negative
        // count is never lowered, so it refuses for good.
        if (held > 0)
            held--;
        errno = EBUSY;
        return -1;
    };
    const struct {
        const char *what;
        int held;
        unsigned waited;
        const char *message;  // "" when the file goes
    } cases[] = {
        {"held for 4 tries", 4, 150, ""},
        {"held throughout", -1, 5000,
         "Unable to delete \"hardware/zorvik/cores/zorvik/usb_old.c\". The file is in use by another program; close "
         "it and run the installer again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        make_tree(dir / "hardware/zorvik/cores/zorvik/");
        write_file(old_file, "left by an earlier install\n");
        // Set again for each case, since the first one counts held down to 0 and adds to waited.
        held = c.held;
        waited = 0;
        int done = install_entry(inputs_at(opened_root(dir.c_str())), marker, &last_plan);
        EXPECT_EQ(waited, c.waited);
        if (c.message[0]) {
            EXPECT_EQ(done, -1);
            EXPECT_EQ(std::string(failure_message()), c.message);
            EXPECT_TRUE(file_exists(old_file));
        } else {
            EXPECT_EQ(done, 0) << failure_message();
            EXPECT_FALSE(file_exists(old_file));
        }
    }
    // Both hooks are global and would otherwise stay in place for later tests. The checks in the
    // loop are EXPECTs, so a failed one does not skip this.
    file_ops = real_file_ops;
    in_use_pause = saved_pause;
}

// A release whose map lacks a key fails clearly instead of writing to the
// Arduino folder itself.
TEST_F(RulesTest, MissingLocationKeyFailsAndWritesNothing)
{
    recognise_as(dir, "9999");
    // One entry for each kind of destination, with the key that its lookup needs.
    const struct {
        const char *name;
        const char *key;
    } cases[] = {
        {"zorvik.exe", "TOOL_SUBDIR"},
        {"cores/zorvik/binary.h", "CORES_SUBDIR"},
        {"examples/Zorvik/Tutorial1/Blink/Blink.pde", "EXAMPLES_SUBDIR"},
        {"libraries/Servo/Servo.h", "LIBRARY_SUBDIR"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), entry(c.name), &last_plan), -1) << c.name;
        EXPECT_EQ(std::string(failure_message()),
                  std::string("No location for \"") + c.key + "\" in this Arduino release.");
    }
    EXPECT_TRUE(files_below(dir).empty());
}

TEST_F(RulesTest, NoRecognisedReleaseFails)
{
    ASSERT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &inputs().release));
    EXPECT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), entry("1.0-rc1/keywords.txt"), &last_plan), -1);
    EXPECT_EQ(std::string(failure_message()), "No supported Arduino release is recognised in \"" + dir.path() + "\".");
    EXPECT_TRUE(files_below(dir).empty());
}

// The hint follows the kind of entry, also when writing it fails.
TEST_F(RulesTest, FailedToolSetsTheHintAndFailedLibraryDoesNot)
{
    recognise_as(dir, "0022");
    // A regular file in the place of a folder makes creating that folder fail whatever the user's
    // rights, so no unprivileged run is needed.
    write_file(dir / "hardware", "a file where a folder belongs");
    write_file(dir / "libraries", "a file where a folder belongs");
    EXPECT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), entry("zorvik.exe"), &last_plan), -1);
    // The message names the first folder that could not be made, "hardware/", not the full
    // "hardware/tools/avr/bin/".
    EXPECT_STREQ(failure_message(), ("Unable to create directory \"" + dir.path() + "hardware/\".").c_str());
    EXPECT_TRUE(last_plan.antivirus);
    EXPECT_EQ(install_entry(inputs_at(opened_root(dir.c_str())), entry("libraries/Servo/Servo.h"), &last_plan), -1);
    EXPECT_STREQ(failure_message(), ("Unable to create directory \"" + dir.path() + "libraries/\".").c_str());
    // The same plan still held true from the tool, so this also shows that the failed library
    // install set it anew.
    EXPECT_FALSE(last_plan.antivirus);
}

namespace {

// The path check's length of a planned entry is the path it names below the
// Arduino folder: a new file beside it is made in its held folder and never
// named by a whole path.
TEST_F(RulesTest, PlannedPathsAreTheNamedPaths)
{
    recognise_as(dir, "0022");
    // A length of 0 stands for an entry that names no path, here one of the other release. A class
    // counts as the archive it goes into, 11 characters for "lib/pde.jar", not as its member name.
    struct {
        const char *entry;
        size_t length;
    } cases[] = {
        {"0022/boards.txt", strlen("hardware/zorvik/boards.txt")},
        {"0022/WINDOWS/processing/app/Base.class", strlen("lib/pde.jar")},
        {"0022/keywords.txt", strlen("lib/keywords.txt")},
        {"1.0-rc1/keywords.txt", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // Left without initial values, so the length below depends on plan_entry having filled the
        // plan in, also for the skipped entry.
        struct entry_plan plan;
        ASSERT_EQ(plan_entry(&inputs(), entry(c.entry), &plan), 0);
        EXPECT_EQ(planned_path_length(&plan), c.length);
    }
}

} // namespace
