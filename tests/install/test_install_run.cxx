#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

// Before FLTK, whose X11 headers define None as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <FL/fl_draw.H>


#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "driver/admin.h"
#include "install/advice.h"
#include "install/install_pace.h"
#include "ui/install_page.h"
#include "install/rules.h"
#include "install_fixture.h"
#include "key_press.h"
#include "files/file_ops.h"
#include "base/message.h"
#include "files/root.h"
#include "ui/wizard.h"

namespace {

// The window of the test, built afresh by each run in its child.
struct wizard *w;

const char admin_paragraph[] =
    "\n\nThe files or directories may have write permissions blocked or may be stored on a read-only disc or "
    "network drive.  Please try installing on a fresh copy of Arduino in your directory.\n";
const char user_paragraph[] =
    "\n\nYou may need to run this installer with administrator access to install all files.  Please right click "
    "on this program and select \"Run as Administrator\"\n";
const char running_paragraph[] =
    "\nPlease make sure you do not have a copy of Arduino running, as this can block writing to certain files.\n";
const char antivirus_paragraph[] =
    "\nAnti-virus software can sometimes falsely interfere with writing this type of file.  If you are running an "
    "anti-virus program, you may need to temporarily disable it.\n";

// An archive made by the zip tool, with the manifest only.
void make_jar(const temp_dir &dir)
{
    ASSERT_TRUE(make_zip(dir / "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}));
}

// Builds and shows the wizard on its install page, with the folder as the
// recognised Arduino folder and every optional library ticked with the All button.
void open_install_page(const std::string &root)
{
    w = build_wizard();
    w->window->show();
    make_tree(root + "zw-0022/");
    snprintf(w->folder.arduino_folder, sizeof w->folder.arduino_folder, "%s", root.c_str());
    open_install_folder(&w->inputs, w->folder.arduino_folder, ROOT_TO_WRITE);
    w->library.all->value(1);
    w->library.all->do_callback();
    w->pages->value(w->install.install->parent());
}

// The advice as the install page shows it after a failure.
std::string shown_advice(void)
{
    if (!w->install.advice->visible() || w->install.message->visible())
        return "<the advice is not shown>";
    char *text = w->install.advice->buffer()->text();
    std::string shown(text);
    free(text);
    return shown;
}

Fl_Widget *install_page_group(void)
{
    return w->install.install->parent();
}

// Runs the event loop until the run has left the install page or failed;
// bounded by a count of iterations, not by time.
void run_until_done(void)
{
    for (int i = 0; i < 5000; i++) {
        if (w->pages->value() != install_page_group() || strcmp(w->install.status_line->label(), "ERROR !!!") == 0)
            return;
        Fl::wait(0.01);
    }
}

// The window tests run the wizard as another user; that user needs a copy of
// the display's key, which only its owner may read.
struct display_key {
    std::string saved;
    bool had = false;
    explicit display_key(const temp_dir &dir)
    {
        const char *key = getenv("XAUTHORITY");
        if (!key)
            return;
        had = true;
        saved = key;
        std::string copy = dir / "Xauthority";
        write_file(copy, read_file(saved));
        chmod(copy.c_str(), 0644);
        setenv("XAUTHORITY", copy.c_str(), 1);
    }
    ~display_key()
    {
        if (had)
            setenv("XAUTHORITY", saved.c_str(), 1);
    }
};

// A folder inside dir whose path has exactly length characters with its final "/".
std::string folder_of_length(const temp_dir &dir, size_t length)
{
    std::string root = dir.path() + std::string(length - dir.path().size() - 1, 'p') + "/";
    make_tree(root);
    return root;
}

}  // namespace

TEST(InstallRun, FullRunEndsOnTheFinalPageWithEverythingInstalled)
{
    temp_dir dir;
    int status = run_in_child([&] {
        open_install_page(dir.path());
        make_jar(dir);
        w->install.install->do_callback();
        if (w->install.install->active() || w->install.back->active() || w->install.cancel->active())
            return 1;
        if (strcmp(w->install.status_line->label(), "Files to be installed:") != 0 || w->install.progress->value() != 0)
            return 2;
        run_until_done();
        if (w->pages->value() != w->pages->child(w->pages->children() - 1))
            return 3;
        if (w->install.position != PAYLOAD_COUNT || w->install.progress->value() != 0)
            return 4;
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_file(dir / "hardware/tools/avr/bin/zorvik.exe"), entry_bytes("zorvik.exe"));
    EXPECT_EQ(read_file(dir / "libraries/Keypad/Keypad.h"), entry_bytes("libraries/Keypad/Keypad.h"));
    EXPECT_EQ(read_file(dir / "hardware/zorvik/boards.txt"), entry_bytes("0022/boards.txt"));
    std::string jar = shell_quote(dir / "lib/pde.jar");
    EXPECT_EQ(run_command("unzip -p " + jar + " processing/app/debug/Compiler.class"),
              entry_bytes("0022/WINDOWS/processing/app/debug/Compiler.class"));
    int tested = -1;
    run_command("unzip -tq " + jar, &tested);
    EXPECT_EQ(tested, 0);
    EXPECT_EQ(read_file(dir / "src/Editor.java"), entry_bytes("0022/Editor.java"));
    EXPECT_EQ(read_file(dir / "lib/keywords.txt"), entry_bytes("0022/keywords.txt"));
}

// The run's clock, moved by hand.
static double fake_now = 0;
static double fake_clock(void)
{
    return fake_now;
}

TEST(InstallRun, LateStepInstallsEveryEntryWhoseMomentHasCome)
{
    temp_dir dir;
    int status = run_in_child([&] {
        open_install_page(dir.path());
        make_jar(dir);
        double (*real_clock)(void) = install_clock;
        install_clock = fake_clock;
        fake_now = 100;
        w->install.install->do_callback();
        if (!w->install.running)
            return 1;
        // The first step fires when entries 0 to 4 have come due.
        Fl::remove_timeout(install_step);
        fake_now = 100 + 0.01 + 4.5 / PAYLOAD_COUNT;
        install_step(w);
        if (w->install.position != 5 || w->install.progress->value() != 5.0f)
            return 2;
        const char *name = payload_names[4];
        if (strcmp(w->install.message->label(), strrchr(name, '/') ? strrchr(name, '/') + 1 : name) != 0)
            return 3;
        // Back on the real clock the run is far behind: the rest comes at
        // once, in steps of MAX_STEP_ENTRIES.
        install_clock = real_clock;
        run_until_done();
        if (w->pages->value() != w->pages->child(w->pages->children() - 1) || w->install.position != PAYLOAD_COUNT)
            return 4;
        return w->install.running ? 5 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir / "hardware/zorvik/boards.txt"), entry_bytes("0022/boards.txt"));
}

// Esc and the close box while the run goes on change nothing; on the final
// page they end the program.
TEST(InstallRun, EscAndTheCloseBoxWaitForTheRunsEnd)
{
    temp_dir dir;
    int status = run_in_child([&] {
        open_install_page(dir.path());
        make_jar(dir);
        w->install.install->do_callback();
        for (int i = 0; i < 100 && w->install.position == 0; i++)
            Fl::wait(0.01);
        if (!w->install.running || w->install.position == 0 || w->install.position == PAYLOAD_COUNT)
            return 1;
        press_key(w->window, FL_Escape);
        w->window->do_callback();
        if (!w->window->shown())
            return 2;
        run_until_done();
        if (w->pages->value() != w->pages->child(w->pages->children() - 1) || w->install.position != PAYLOAD_COUNT)
            return 3;
        press_key(w->window, FL_Escape);
        return w->window->shown() ? 4 : 0;
    });
    EXPECT_EQ(status, 0);
}

// The install goes only into the very folder that the folder page recognised
// and held open since: another Arduino folder that took its name after the
// recognition is not written, nor is the recognised one under its new name;
// the run stops before its first entry and says why.
TEST(InstallRun, AFolderSwappedInAfterRecognitionIsNotWritten)
{
    temp_dir dir;
    const std::string root = dir / "arduino/";
    const std::string moved = dir / "recognised/";
    int status = run_in_child([&] {
        open_install_page(root);
        if (!make_zip(root + "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}))
            return 1;
        // After the folder page recognised it, another folder takes its name.
        if (rename(root.c_str(), moved.c_str()) != 0)
            return 2;
        make_tree(root + "zw-0022/");
        if (!make_zip(root + "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}))
            return 3;
        w->install.install->do_callback();
        run_until_done();
        if (strcmp(w->install.status_line->label(), "ERROR !!!") != 0 || w->install.position != 0)
            return 4;
        std::string said = "\"" + root + "\" is no longer the folder whose Arduino release was recognised, so "
                           "nothing was written to it. Run the installer again and select the folder.";
        if (shown_advice().rfind(said, 0) != 0) {
            fprintf(stderr, "advice: %s\n", shown_advice().c_str());
            return 5;
        }
        return w->inputs.root ? 6 : 0;
    });
    ASSERT_EQ(status, 0);
    for (const std::string &folder : {root, moved}) {
        EXPECT_EQ(run_command("cd " + shell_quote(folder) + " && find . | sort"), ".\n./lib\n./lib/pde.jar\n./zw-0022\n")
            << folder;
        EXPECT_EQ(run_command("unzip -Z1 " + shell_quote(folder + "lib/pde.jar")), "META-INF/\nMETA-INF/MANIFEST.MF\n")
            << folder;
    }
}

// While another run holds the folder's lock, Install writes nothing and says
// why; once it is let go, Install installs and keeps the originals first.
TEST(InstallRun, AnotherRunInTheFolderIsLeftToFinish)
{
    temp_dir dir;
    const std::string root = dir / "arduino/";
    int status = run_in_child([&] {
        open_install_page(root);
        if (!make_zip(root + "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}))
            return 1;
        struct root *other;
        if (root_open(root.c_str(), ROOT_TO_WRITE, &other) != ROOT_OK || root_lock(other) != ROOT_OK)
            return 2;
        w->install.install->do_callback();
        run_until_done();
        if (strcmp(w->install.status_line->label(), "ERROR !!!") != 0 || w->install.position != 0)
            return 3;
        std::string said = "Another run of the installer is working in \"" + root +
                           "\" now, so nothing was written to it. Run the installer again once that one has ended.";
        if (shown_advice().rfind(said, 0) != 0) {
            fprintf(stderr, "advice: %s\n", shown_advice().c_str());
            return 4;
        }
        root_close(other);
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(run_command("cd " + shell_quote(root) + " && find . | sort"), ".\n./lib\n./lib/pde.jar\n./zw-0022\n");
    const std::string archive_before = read_file(root + "lib/pde.jar");
    status = run_in_child([&] {
        open_install_page(root);
        w->install.install->do_callback();
        run_until_done();
        return w->pages->value() != install_page_group() ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    // The archive's original, as the record names it, is the archive as it was.
    std::string kept = run_command("awk -F'\\t' '$1 == \"kept\" && $5 == \"lib/pde.jar\" { print $2 }' " +
                                   shell_quote(root + "zorvikware-originals/record.txt"));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(read_file(root + "zorvikware-originals/" + kept.substr(0, kept.size() - 1)), archive_before);
    EXPECT_NE(read_file(root + "lib/pde.jar"), archive_before);
}

// Enter presses the button that has the focus: Tab from Install, where the
// focus starts, to Cancel and Enter end the program with status 0 before
// anything is written; Enter on Install installs.
TEST(InstallRun, EnterPressesTheFocusedButton)
{
    temp_dir dir;
    make_tree(dir / "zw-0022/");
    make_jar(dir);
    const std::string before = describe_tree(dir.path());
    for (bool to_cancel : {true, false}) {
        SCOPED_TRACE(to_cancel ? "Tab to Cancel, Enter" : "Enter on Install");
        int status = run_in_child([&] {
            open_install_page(dir.path());
            w->pages->value(w->library.group);
            on_next(nullptr, w);
            if (Fl::focus() != w->install.install)
                return 1;
            if (to_cancel) {
                press_key(w->window, FL_Tab);
                if (Fl::focus() != w->install.cancel)
                    return 2;
            }
            press_key(w->window, FL_Enter);
            if (to_cancel)
                return 3;  // not reached when Cancel ends the program
            if (!w->install.running)
                return 4;
            run_until_done();
            return w->pages->value() == w->pages->child(w->pages->children() - 1) ? 0 : 5;
        });
        EXPECT_EQ(status, 0);
        if (to_cancel)
            EXPECT_EQ(describe_tree(dir.path()), before);
        else
            EXPECT_EQ(read_file(dir / "hardware/zorvik/boards.txt"), entry_bytes("0022/boards.txt"));
    }
}

TEST(InstallRun, ArchiveThatCannotBeWrittenStopsAtItsEntry)
{
    temp_dir dir;
    make_jar(dir);
    open_to_everyone(dir.path());
    chmod((dir / "lib/pde.jar").c_str(), 0444);
    display_key key(dir);
    const int first_class = entry("0022/WINDOWS/processing/app/Base.class");
    const std::string expected = std::string("Unable to write changes to \"lib/pde.jar\", adding object ") +
                                        "\"processing/app/Base.class\"." + user_paragraph + running_paragraph +
                                        antivirus_paragraph;
    int status = run_unprivileged([&] {
        open_install_page(dir.path());
        w->install.install->do_callback();
        run_until_done();
        if (strcmp(w->install.status_line->label(), "ERROR !!!") != 0)
            return 1;
        if (w->install.position != first_class || w->install.progress->value() != (float)first_class)
            return 2;
        if (shown_advice() != expected) {
            fprintf(stderr, "advice: %s\n", shown_advice().c_str());
            return 3;
        }
        if (!w->install.cancel->active() || w->install.install->active() || w->install.back->active())
            return 4;
        if (w->pages->value() != install_page_group())
            return 5;
        return 0;
    });
    EXPECT_EQ(status, 0);
    // Entries before it are on disk; the archive is as it was.
    EXPECT_EQ(read_file(dir / "hardware/tools/avr/bin/zorvik.exe"), entry_bytes("zorvik.exe"));
    EXPECT_EQ(read_file(dir / "lib/keywords.txt"), entry_bytes("0022/keywords.txt"));
    EXPECT_EQ(run_command("unzip -Z1 " + shell_quote(dir / "lib/pde.jar")), "META-INF/\nMETA-INF/MANIFEST.MF\n");
}

TEST(InstallRun, FailedLibraryFileGivesNoAntivirusParagraph)
{
    temp_dir dir;
    make_jar(dir);
    write_file(dir / "libraries", "a file where the libraries folder belongs");
    const int first_library = entry("0022/libraries/ArduinoTestSuite/ArduinoTestSuite.h");
    int status = run_in_child([&] {
        open_install_page(dir.path());
        w->install.install->do_callback();
        run_until_done();
        if (strcmp(w->install.status_line->label(), "ERROR !!!") != 0)
            return 1;
        if (w->install.position != first_library || w->install.progress->value() != (float)first_library)
            return 2;
        std::string message = "Unable to create directory \"" + dir.path() + "libraries/\".";
        std::string advice = message + (is_administrator() ? admin_paragraph : user_paragraph) + running_paragraph;
        if (shown_advice() != advice) {
            fprintf(stderr, "advice: %s\n", shown_advice().c_str());
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// A file that another program holds: while its replace is tried again the
// page says that it waits for it, drawn at once, and the run goes on once the
// hold ends; a hold that does not end stops the run at that entry with the
// step's message and the sentence that the file is in use.
static int refusals_left;  // -1: every one
static std::string waiting_shown;
static int pauses;

TEST(InstallRun, AFileInUseIsWaitedForOnThePage)
{
    const int keywords = entry("0022/keywords.txt");
    for (int held : {3, -1}) {
        SCOPED_TRACE(held);
        temp_dir dir;
        make_jar(dir);
        int status = run_in_child([&] {
            refusals_left = held;
            file_ops.rename_at = [](fs_handle folder, const char *from, const char *to, bool replace) {
                if (strcmp(to, "keywords.txt") != 0 || refusals_left == 0)
                    return real_file_ops.rename_at(folder, from, to, replace);
                if (refusals_left > 0)
                    refusals_left--;
                errno = EBUSY;
                return -1;
            };
            in_use_pause = [](unsigned) {
                if (pauses++ == 0)
                    waiting_shown = w->install.message->label() ? w->install.message->label() : "";
            };
            open_install_page(dir.path());
            w->install.install->do_callback();
            run_until_done();
            if (waiting_shown != "Waiting for another program to close keywords.txt...") {
                fprintf(stderr, "shown while waiting: %s\n", waiting_shown.c_str());
                return 1;
            }
            if (held > 0)
                return pauses == held && w->pages->value() == w->pages->child(w->pages->children() - 1) ? 0 : 2;
            std::string advice = std::string("Unable to write file \"lib/keywords.txt\". The file is in use by another "
                                             "program; close it and run the installer again.") +
                                 (is_administrator() ? admin_paragraph : user_paragraph) + running_paragraph;
            if (shown_advice() != advice) {
                fprintf(stderr, "advice: %s\n", shown_advice().c_str());
                return 3;
            }
            return w->install.position == keywords && pauses == 24 ? 0 : 4;
        });
        EXPECT_EQ(status, 0);
        if (held > 0) {
            EXPECT_EQ(read_file(dir / "lib/keywords.txt"), entry_bytes("0022/keywords.txt"));
        } else {
            EXPECT_FALSE(file_exists(dir / "lib/keywords.txt"));
        }
        EXPECT_EQ(run_command("find " + shell_quote(dir.path()) + " -name '*.zw~*'"), "");
    }
}

TEST(FailureAdvice, LongestMessageStillGetsTheWholeAdvice)
{
    const std::string message(511, 'm');
    for (bool hint : {false, true}) {
        set_failure_message("%s%s", message.c_str(), "and more that is cut");
        std::string tail = std::string(running_paragraph) + (hint ? antivirus_paragraph : "");
        std::string advice = failure_advice(hint);
        EXPECT_EQ(advice, message + (is_administrator() ? admin_paragraph : user_paragraph) + tail);
        EXPECT_LE(advice.size(), 1023u);
        // The other kind of user, in a child that is not root.
        int status = run_unprivileged([&] {
            std::string theirs = failure_advice(hint);
            return theirs == message + user_paragraph + tail ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(strlen(failure_advice(true)), is_administrator() ? 970u : 939u);
}

// The fixture's longest path below the Arduino folder is the tool in the
// bundle; one character more in the folder and it would not fit.
TEST(InstallRun, FolderTooLongForItsPathsFailsBeforeTheFirstEntry)
{
    const std::string tool = "hardware/tools/avr/bin/zorvik.app/Contents/MacOS/zorvik";
    const size_t most = 259 - tool.size();
    for (size_t length : {most, most + 1}) {
        SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
        temp_dir dir;
        const std::string root = folder_of_length(dir, length);
        ASSERT_EQ(root.size(), length);
        ASSERT_TRUE(make_zip(root + "lib/pde.jar", {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}}));
        const std::string jar_before = read_file(root + "lib/pde.jar");
        const std::string message =
            "The Arduino folder's path is too long: it has " + std::to_string(length) +
            " characters with its final \"/\", and at most " + std::to_string(most) +
            " work for this install. Its longest path below the folder, \"" + tool +
            "\", would make a path of 260 characters, and a path may have at most 259.";
        int status = run_in_child([&] {
            open_install_page(root);
            w->install.install->do_callback();
            run_until_done();
            if (length == most)
                return w->pages->value() == w->pages->child(w->pages->children() - 1) ? 0 : 1;
            if (strcmp(w->install.status_line->label(), "ERROR !!!") != 0)
                return 2;
            if (w->install.position != 0 || w->install.progress->value() != 0)
                return 3;
            std::string advice = message + (is_administrator() ? admin_paragraph : user_paragraph) +
                                 running_paragraph;
            if (shown_advice() != advice) {
                fprintf(stderr, "advice: %s\n", shown_advice().c_str());
                return 4;
            }
            return w->install.cancel->active() && !w->install.install->active() ? 0 : 5;
        });
        EXPECT_EQ(status, 0);
        if (length == most) {
            EXPECT_EQ(read_file(root + tool), entry_bytes("zorvik.app/Contents/MacOS/zorvik"));
            EXPECT_EQ(read_file(root + "hardware/zorvik/boards.txt"), entry_bytes("0022/boards.txt"));
        } else {
            // Nothing was written: only the release's folder and the archive as it was.
            EXPECT_EQ(run_command("cd " + shell_quote(root) + " && find . | LC_ALL=C sort"),
                      ".\n./lib\n./lib/pde.jar\n./zw-0022\n");
            EXPECT_EQ(read_file(root + "lib/pde.jar"), jar_before);
        }
    }
}

// The longest advice, 970 characters with a 511-character message, does not
// fit the message box's place: every character of it can be scrolled into
// view and then lies inside that place, also those of a path too long for a
// line.
TEST(InstallRun, LongestAdviceCanBeReadToItsLastCharacter)
{
    temp_dir dir;
    int status = run_in_child([&] {
        open_install_page(dir.path());
        Fl::check();
        std::string message = "Unable to write file \"hardware/" + std::string(150, 'x') + "/zorvik.exe\".";
        while (message.size() < 511)
            message += " more words";
        message.resize(511);
        set_failure_message("%s", message.c_str());
        w->install.antivirus = true;
        install_failed(w);
        Fl::check();
        const std::string shown = shown_advice();
        if (shown.compare(0, message.size(), message) != 0 || shown != failure_advice(true))
            return 1;
        if (is_administrator() && shown.size() != 970)
            return 2;
        Fl_Text_Display *d = w->install.advice;
        if (d->x() != 64 || d->y() != 136 || d->w() != 372 || d->h() != 160)
            return 3;
        fl_font(FL_HELVETICA, 12);
        // More lines than the place holds, so reading it needs the scroll bar.
        if (d->count_lines(0, (int)shown.size(), true) * fl_height() <= d->h())
            return 4;
        const int right = d->x() + d->w() - Fl::scrollbar_size();
        for (int p = 0; p < (int)shown.size(); p++) {
            if (shown[p] == '\n')
                continue;
            d->insert_position(p);
            d->show_insert_position();
            Fl::check();
            int x = 0, y = 0;
            if (!d->position_to_xy(p, &x, &y)) {
                fprintf(stderr, "character %d cannot be shown\n", p);
                return 5;
            }
            if (x < d->x() || x + fl_width(shown[p]) > right || y < d->y() || y + fl_height() > d->y() + d->h()) {
                fprintf(stderr, "character %d at %d,%d lies outside the box\n", p, x, y);
                return 6;
            }
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}
