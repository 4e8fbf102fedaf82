// The shipped catalogue installed into sample Arduino folders of both
// releases with every optional library ticked; each entry is classified by the
// file calls it makes.
#include <stdio.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <FL/Fl_Check_Browser.H>
#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "shell/wizard.h"
#include "test_support.h"

namespace {

struct open_call {
    std::string path;
    std::string mode;
};
std::vector<open_call> opened;

FILE *recording_open(const char *path, const char *mode)
{
    opened.push_back({path, mode});
    return real_file_ops.open_file(path, mode);
}

std::string bytes_of(int index)
{
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The files and folders the release rules ask for, and a class archive whose
// two tested members are the payload's own classes of that release.
void make_sample_arduino(const temp_dir &dir, const std::string &tag)
{
    for (const char *folder : {"lib/", "hardware/arduino/cores/", "libraries/", "hardware/tools/avr/bin/",
                               "reference/", "examples/"})
        make_tree(dir / folder);
    for (const char *file : {"arduino.exe", "rxtxSerial.dll", "cygwin1.dll", "lib/core.jar", "lib/RXTXcomm.jar",
                             "lib/keywords.txt", "hardware/arduino/boards.txt"})
        write_file(dir / file, std::string("sample ") + file + "\n");
    temp_dir src;
    make_tree(src / "META-INF/");
    make_tree(src / "processing/app/");
    write_file(src / "META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n");
    for (const char *name : {"Base.class", "Editor.class"}) {
        int index = find_payload_entry((tag + "/WINDOWS/processing/app/" + name).c_str());
        ASSERT_GE(index, 0) << name;
        write_file(src / (std::string("processing/app/") + name), bytes_of(index));
    }
    int status = -1;
    run_command("cd " + shell_quote(src.path()) + " && zip -q -X -r " + shell_quote(dir / "lib/pde.jar") +
                    " META-INF processing",
                &status);
    ASSERT_EQ(status, 0);
}

struct ShippedInstall : ::testing::TestWithParam<const char *> {
    static void SetUpTestSuite()
    {
        build_wizard();
        library_list->check_all();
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

    if (find_payload_entry((tag + "/WINDOWS/directory_criteria.txt").c_str()) < 0)
        GTEST_SKIP() << "the shipped payload does not hold release " << tag << " yet";
    temp_dir dir;
    make_sample_arduino(dir, tag);
    ASSERT_TRUE(recognise_arduino_folder(dir.c_str()));
    ASSERT_EQ(std::string(version_tag()), tag);
    const std::string jar = dir / "lib/pde.jar";

    int written = 0, patched = 0, merged = 0, skipped = 0;
    std::map<std::string, int> destinations;  // file -> last entry written there
    std::vector<int> classes;
    file_ops.open_file = recording_open;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        opened.clear();
        ASSERT_EQ(install_entry(dir.c_str(), i), 0) << payload_names[i] << ": " << failure_message();
        bool to_archive = false, to_board_list = false;
        for (const open_call &c : opened) {
            to_archive |= c.path == jar;
            to_board_list |= ends_with(c.path, "/hardware/zorvik/boards.txt");
        }
        if (opened.empty()) {
            skipped++;
        } else if (to_archive) {
            patched++;
            classes.push_back(i);
        } else if (to_board_list) {
            merged++;
        } else {
            ASSERT_EQ(opened.size(), 1u) << payload_names[i];
            ASSERT_EQ(opened[0].mode, "wb") << payload_names[i];
            written++;
            destinations[opened[0].path] = i;
        }
        bool other_release = payload_names[i][0] >= '0' && payload_names[i][0] <= '9' &&
                             std::string(payload_names[i]).rfind(tag + "/", 0) != 0;
        // The other release's entries are all among the skipped ones.
        if (other_release) {
            EXPECT_TRUE(opened.empty()) << payload_names[i];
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
    EXPECT_TRUE(recognise_arduino_folder(dir.c_str()));
    EXPECT_EQ(std::string(version_tag()), tag);
}

INSTANTIATE_TEST_SUITE_P(Releases, ShippedInstall, ::testing::Values("0022", "1.0-rc1"));
