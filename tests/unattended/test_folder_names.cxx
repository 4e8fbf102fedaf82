// Folder names as their users spell them, on Linux, where names are bytes:
// a documents folder holds an Arduino sample in each folder of the table,
// beside the decoys that a look-alike spelling would reach (Lukasz for
// Łukasz, the documents folder itself for "wide／..", "trail" for "trail.").
// Picked on the folder page and installed through the window, and given to
// --list, --install and --verify of the real program, each acts on exactly
// the folder named, and every other folder stays as it was. One name is no
// UTF-8 at all (Latin-1), as an old file system may hold: the toolkit shows
// it as well as it can, and it still works when picked.
#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

// Before FLTK, whose X11 headers define None as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/folder_page.h"
#include "ui/wizard.h"
#include "unattended_support.h"

namespace {

// The window of the child that picks the folder in it.
struct wizard *w;

const char *const named[] = {
    "\xC5\x81ukasz",                                             // Łukasz
    "\xE5\xB1\xB1\xE7\x94\xB0",                                  // 山田
    "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",  // Дмитрий
    "\xF0\x9F\x98\x80",                                          // an emoji
    "wide\xEF\xBC\x8F..",                                        // a wide solidus
    "Sch\xC3\xBCler",                                            // Schüler
    "trail.",
    "space ",
    "Latin-1 \xE9t\xE9",                                         // "été" in Latin-1: no UTF-8
};
const char *const decoys[] = {"Lukasz", "Schuler", "trail", "space"};

// What the window's child reports, by exit status.
enum pick_result {
    PICKED_AND_INSTALLED = 0,
    NOT_IN_DOCUMENTS,
    NO_LINE_FOR_THE_NAME,
    NOT_OPENED,
    NO_LINE_FOR_THE_SAMPLE,
    WRONG_ARDUINO_FOLDER,
    NEXT_OFF,
    INSTALL_FAILED,
    NO_FINAL_PAGE,
};

// Clicks the folder list's line that reads text, once or twice.
bool click_line(const std::string &text, bool twice)
{
    for (int line = 1; line <= w->folder.browser->size(); line++) {
        if (text != w->folder.browser->text(line))
            continue;
        w->folder.browser->value(line);
        Fl::event_clicks(twice ? 1 : 0);
        w->folder.browser->do_callback();
        return true;
    }
    return false;
}

struct FolderNames : ::testing::Test {
    temp_dir home;
    std::string docs = home / "Documents/";

    void SetUp() override
    {
        const std::string sample = home / "sample/";
        int status = -1;
        run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(sample) + " >/dev/null", &status);
        ASSERT_EQ(status, 0);
        make_tree(docs);
        std::vector<std::string> folders = {""};
        folders.insert(folders.end(), std::begin(named), std::end(named));
        folders.insert(folders.end(), std::begin(decoys), std::end(decoys));
        for (const std::string &folder : folders) {
            make_tree(docs + folder);
            run_command("cp -a " + shell_quote(sample) + " " + shell_quote(docs + folder + "/arduino-0022"),
                        &status);
            ASSERT_EQ(status, 0) << folder;
        }
    }

    // A snapshot of every folder of the documents folder, by name.
    std::map<std::string, std::string> snapshots()
    {
        std::map<std::string, std::string> out;
        DIR *dir = opendir(docs.c_str());
        while (struct dirent *entry = dir ? readdir(dir) : nullptr) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                out[name] = snapshot(docs + name);
        }
        if (dir)
            closedir(dir);
        return out;
    }

    // Every folder as it was, but changed (none when it is empty), which is not.
    void expect_only(const std::map<std::string, std::string> &before, const std::string &changed)
    {
        std::map<std::string, std::string> after = snapshots();
        ASSERT_EQ(after.size(), before.size()) << "a name came or went in the documents folder";
        for (const auto &folder : before) {
            ASSERT_EQ(after.count(folder.first), 1u) << folder.first;
            if (folder.first == changed)
                EXPECT_NE(after[folder.first], folder.second) << folder.first << " is as it was";
            else
                EXPECT_EQ(after[folder.first], folder.second) << folder.first << " changed";
        }
    }

    // The window in a child: its folder page starts in the documents folder;
    // a double-click opens the folder named, a click picks its sample; then
    // Install with no library.
    int pick_and_install(const std::string &name)
    {
        return run_in_child([&] {
            std::string home_path = home.path().substr(0, home.path().size() - 1);
            setenv("HOME", home_path.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            w = build_wizard();
            w->window->show();
            w->pages->value(w->folder.group);
            if (docs != w->folder.browsed_folder)
                return NOT_IN_DOCUMENTS;
            if (!click_line(name + "/", true))
                return NO_LINE_FOR_THE_NAME;
            if (docs + name + "/" != w->folder.browsed_folder)
                return NOT_OPENED;
            if (!click_line("arduino-0022/", false))
                return NO_LINE_FOR_THE_SAMPLE;
            if (docs + name + "/arduino-0022/" != w->folder.arduino_folder)
                return WRONG_ARDUINO_FOLDER;
            if (!w->folder.next->active())
                return NEXT_OFF;
            Fl_Widget *install_page = w->install.install->parent();
            w->pages->value(install_page);
            w->install.install->do_callback();
            for (int i = 0; i < 100000 && w->pages->value() == install_page; i++) {
                if (strcmp(w->install.status_line->label(), "ERROR !!!") == 0)
                    return INSTALL_FAILED;
                Fl::wait(0.01);
            }
            return w->pages->value() == w->pages->child(w->pages->children() - 1) ? PICKED_AND_INSTALLED : NO_FINAL_PAGE;
        });
    }
};

std::string last_line(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

TEST_F(FolderNames, PickedOnTheFolderPageAndInstalledThroughTheWindow)
{
    for (const std::string name : named) {
        SCOPED_TRACE(name);
        auto before = snapshots();
        EXPECT_EQ(pick_and_install(name), PICKED_AND_INSTALLED)
            << "1 not in the documents folder, 2 no line, 3 not opened, 4 no sample line, 5 another Arduino "
               "folder, 6 Next off, 7 the install failed, 8 no final page";
        expect_only(before, name);
        EXPECT_EQ(read_file(docs + name + "/arduino-0022/hardware/tools/avr/bin/zorvik.exe"), bytes_of("zorvik.exe"));
    }
}

TEST_F(FolderNames, ListInstallAndVerifyActOnTheFolderNamed)
{
    program_env env;
    for (const std::string name : named) {
        SCOPED_TRACE(name);
        const std::string folder = docs + name + "/arduino-0022/";
        auto before = snapshots();
        run_result r = env.run({"--list", docs + name + "/arduino-0022", "--libraries", "none"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(last_line(r.out), "156 would be written, 95 patched, 1 merged, 378 skipped");
        expect_only(before, "");

        r = env.run({"--install", docs + name + "/arduino-0022", "--libraries", "none"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(last_line(r.out),
                  "Installed into \"" + folder + "\": 156 written, 95 patched, 1 merged, 378 skipped.");
        expect_only(before, name);
        EXPECT_EQ(read_file(folder + "hardware/zorvik/boards.txt"), bytes_of("0022/boards.txt"));

        auto installed = snapshots();
        r = env.run({"--verify", docs + name + "/arduino-0022", "--libraries", "none"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(last_line(r.out),
                  "Everything is in place in \"" + folder + "\": 156 files, 95 classes and the board list.");
        expect_only(installed, "");
    }
}
