// The shipped catalogue installed into sample Arduino folders of both
// releases with every optional library ticked; each entry is classified by the
// file calls it makes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ctype.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <gtest/gtest.h>

#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "ui/install_page.h"
#include "install/rules.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "ui/wizard.h"
#include "test_support.h"

namespace {

// The paths of the files that took their new content's place.
std::vector<std::string> replaced;

// (A new folder, which is no file, is not one.)
int recording_rename(fs_handle folder, const char *from, const char *to, bool replace)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", (int)folder);
    ssize_t n = readlink(link, path, sizeof path - 1);
    struct stat st;
    if (fstatat((int)folder, from, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        replaced.push_back((n > 0 ? std::string(path, (size_t)n) : std::string("?")) + "/" + to);
    return real_file_ops.rename_at(folder, from, to, replace);
}

std::string bytes_of(int index)
{
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

// A sample Arduino folder of the release, made by the project's script.
void make_sample_arduino(const temp_dir &dir, const std::string &tag)
{
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " " + shell_quote(tag) + " " + shell_quote(dir.path()) +
                    " >/dev/null",
                &status);
    ASSERT_EQ(status, 0);
}

// Built once per process, for the install through the window.
struct wizard *w;

void ensure_wizard(void)
{
    if (!w)
        w = build_wizard();
}

struct ShippedInstall : ::testing::TestWithParam<const char *> {
    void SetUp() override
    {
        if (find_payload_entry((std::string(GetParam()) + "/WINDOWS/directory_criteria.txt").c_str()) < 0)
            GTEST_SKIP() << "the shipped payload does not hold release " << GetParam() << " yet";
        ensure_wizard();
        // As the All button on the library page ticks them.
        w->library.all->value(1);
        w->library.all->do_callback();
    }
    void TearDown() override { file_ops = real_file_ops; }
};

}  // namespace

TEST_P(ShippedInstall, CountsOfEveryKindOfEntry)
{
    const std::string tag = GetParam();
    struct counts {
        int written, patched, merged, skipped;
    };
    const counts expected = tag == "0022" ? counts{369, 95, 1, 165} : counts{339, 98, 1, 192};

    temp_dir dir;
    make_sample_arduino(dir, tag);
    // The libraries that the window ticked, and the release recognised here.
    install_inputs in = w->inputs;
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &in.release));
    ASSERT_EQ(std::string(in.release.tag), tag);
    const std::string jar = dir / "lib/pde.jar";

    int written = 0, patched = 0, merged = 0, skipped = 0;
    std::map<std::string, int> destinations;  // file -> last entry written there
    std::vector<int> classes;
    file_ops.rename_at = recording_rename;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        replaced.clear();
        opened_root root(dir.c_str());
        in.root = root;
        ASSERT_EQ(install_entry(&in, i, NULL), 0) << payload_names[i] << ": " << failure_message();
        if (replaced.empty()) {
            skipped++;
        } else {
            // Each entry puts exactly one file in place.
            ASSERT_EQ(replaced.size(), 1u) << payload_names[i];
            if (replaced[0] == jar) {
                patched++;
                classes.push_back(i);
            } else if (replaced[0] == dir / "hardware/zorvik/boards.txt") {
                merged++;
            } else {
                written++;
                destinations[replaced[0]] = i;
            }
        }
        bool other_release = payload_names[i][0] >= '0' && payload_names[i][0] <= '9' &&
                             std::string(payload_names[i]).rfind(tag + "/", 0) != 0;
        // The other release's entries are all among the skipped ones.
        if (other_release) {
            EXPECT_TRUE(replaced.empty()) << payload_names[i];
        }
    }
    file_ops = real_file_ops;

    EXPECT_EQ(written, expected.written);
    EXPECT_EQ(patched, expected.patched);
    EXPECT_EQ(merged, expected.merged);
    EXPECT_EQ(skipped, expected.skipped);
    EXPECT_EQ(written + patched + merged + skipped, PAYLOAD_COUNT);

    for (const auto &d : destinations)
        EXPECT_EQ(read_file(d.first), bytes_of(d.second)) << d.first;
    int status = -1;
    run_command("unzip -tq " + shell_quote(jar), &status);
    EXPECT_EQ(status, 0);
    const std::string windows = tag + "/WINDOWS/";
    for (int i : classes) {
        std::string member = payload_names[i] + windows.size();
        EXPECT_EQ(run_command("unzip -p " + shell_quote(jar) + " " + shell_quote(member)), bytes_of(i)) << member;
    }
    // An installed folder is recognised again as the same release.
    EXPECT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &in.release));
    EXPECT_EQ(std::string(in.release.tag), tag);
}

// The whole catalogue through the window: Install on the install page ends on
// the final page, and the destinations table's entries are in place.
TEST_P(ShippedInstall, WindowRunEndsOnTheFinalPage)
{
    const std::string tag = GetParam();
    temp_dir dir;
    make_sample_arduino(dir, tag);
    snprintf(w->folder.arduino_folder, sizeof w->folder.arduino_folder, "%s", dir.c_str());
    ASSERT_TRUE(open_install_folder(&w->inputs, w->folder.arduino_folder, ROOT_TO_WRITE));
    w->window->show();
    Fl_Widget *install_page = w->install.install->parent();
    w->pages->value(install_page);
    w->install.install->do_callback();
    // Bounded by iterations, not by time.
    for (int i = 0; i < 100000 && w->pages->value() == install_page; i++) {
        ASSERT_STRNE(w->install.status_line->label(), "ERROR !!!") << w->install.message->label();
        Fl::wait(0.01);
    }
    EXPECT_EQ(w->pages->value(), w->pages->child(w->pages->children() - 1));
    EXPECT_EQ(w->install.position, PAYLOAD_COUNT);
    EXPECT_EQ(w->install.progress->value(), 0);

    const std::map<std::string, std::string> table = {
        {"zorvik.exe", "hardware/tools/avr/bin/zorvik.exe"},
        {"0022/Editor.java", "src/Editor.java"},
        {tag + "/keywords.txt", "lib/keywords.txt"},
        {"cores/zorvik/binary.h", "hardware/zorvik/cores/zorvik/binary.h"},
        {"0022/libraries/ArduinoTestSuite/ArduinoTestSuite.h", "libraries/ArduinoTestSuite/ArduinoTestSuite.h"},
        {"examples/Zorvik/Tutorial1/Blink/Blink.pde", "examples/Zorvik/Tutorial1/Blink/Blink.pde"},
        {"1.0-rc1/examples/1.Basics/Blink/Blink.pde", "examples/1.Basics/Blink/Blink.pde"},
        {tag + "/boards.txt", "hardware/zorvik/boards.txt"},
    };
    for (const auto &row : table) {
        int index = find_payload_entry(row.first.c_str());
        ASSERT_GE(index, 0) << row.first;
        if (row.first.rfind(tag + "/", 0) == 0 || !isdigit((unsigned char)row.first[0])) {
            EXPECT_EQ(read_file(dir / row.second), bytes_of(index)) << row.first;
        }
    }
    int index = find_payload_entry((tag + "/WINDOWS/processing/app/Base.class").c_str());
    ASSERT_GE(index, 0);
    EXPECT_EQ(run_command("unzip -p " + shell_quote(dir / "lib/pde.jar") + " processing/app/Base.class"),
              bytes_of(index));
}

// "[All Drives]" makes the empty path the Arduino folder, so every path is
// the working folder's: what is there is written, and the first folder that
// would have to be made stops the run with the writer's own message.
TEST_P(ShippedInstall, WorkingFolderAsTheArduinoFolder)
{
    const std::string tag = GetParam();
    temp_dir dir;
    make_sample_arduino(dir, tag);
    int status = run_in_child([&] {
        install_inputs in = w->inputs;
        if (chdir(dir.c_str()) != 0 || !recognise_arduino_folder(opened_root(""), &in.release))
            return 1;
        for (int i = 0; i < PAYLOAD_COUNT; i++) {
            opened_root root("");
            in.root = root;
            if (install_entry(&in, i, NULL) == 0)
                continue;
            // The release's first Java source, whose src/ is missing.
            std::string name = payload_names[i];
            if (name.rfind(tag + "/", 0) != 0 || name.find(".java") == std::string::npos)
                return 2;
            return strcmp(failure_message(), "Directory \"\" does not exist!") == 0 ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    // The tools went into the folder that was there.
    EXPECT_EQ(read_file(dir / "hardware/tools/avr/bin/zorvik.exe"), bytes_of(find_payload_entry("zorvik.exe")));
    EXPECT_FALSE(is_directory(dir / "src"));
}

INSTANTIATE_TEST_SUITE_P(Releases, ShippedInstall, ::testing::Values("0022", "1.0-rc1"));
