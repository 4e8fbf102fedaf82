// The folder page under a real display: start-up, the path choice, clicks in
// the folder browser, hidden folders and the Next button.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>

#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "files/user_folders.h"
#include "home_folder.h"
#include "ui/pages.h"
#include "ui/wizard.h"

namespace {

// The wizard whose pages the test builds, alone, without the rest of the window.
struct wizard *w = new wizard();

// Gives each test a HOME of its own with an empty Documents folder in it. The constructor forms
// docs from home.dir, so home must stay declared before docs. The wizard w is shared by the whole
// test program, so a test has to call build() before it looks at the page.
struct FolderPage : ::testing::Test {
    home_folder home;
    std::string docs;

    FolderPage() : docs(home.dir / "Documents/") { make_tree(docs); }

    // Builds the page as start-up does, with the documents folder as default.
    void build()
    {
        // With no current group the page becomes a top-level group, not a child of a group that an
        // earlier build left open.
        Fl_Group::current(nullptr);
        build_folder_page(w);
    }

    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        // Browser lines count from 1, so the last one is size() itself.
        for (int i = 1; i <= w->folder.browser->size(); i++)
            out.push_back(w->folder.browser->text(i));
        return out;
    }

    // The plain path that each item of the path choice stands for.
    std::vector<std::string> items()
    {
        std::vector<std::string> out;
        // FLTK's size() includes the empty item that ends the menu, hence the - 1.
        for (int i = 0; i < w->folder.path_choice->size() - 1; i++) {
            // The user data holds the path without the doubling of "&" that the label needs. An
            // item whose path is null or empty is given by its label.
            const char *path = (const char *)w->folder.path_choice->menu()[i].user_data();
            out.push_back(path && path[0] ? path : w->folder.path_choice->menu()[i].label());
        }
        return out;
    }

    // The menu's raw texts, in which an "&" of a folder name is still doubled, to set against the
    // plain paths from items().
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int i = 0; i < w->folder.path_choice->size() - 1; i++)
            out.push_back(w->folder.path_choice->menu()[i].label());
        return out;
    }

    void click(const std::string &text, bool twice)
    {
        int line = 0;
        for (int i = 1; i <= w->folder.browser->size() && !line; i++)
            if (text == w->folder.browser->text(i))
                line = i;
        ASSERT_GT(line, 0) << "no line " << text;
        w->folder.browser->value(line);
        // FLTK counts the extra clicks: 0 is a single click and 1 a double one.
        Fl::event_clicks(twice ? 1 : 0);
        w->folder.browser->do_callback();
    }

    // Picks an item as the menu would, with its callback. The item is looked up by its plain path
    // from items(), so a caller never writes "&&". It returns straight after the pick, as the
    // callback may have changed the menu that the loop runs over.
    void choose(const std::string &item)
    {
        for (int i = 0; i < w->folder.path_choice->size() - 1; i++) {
            if (item == items()[i]) {
                w->folder.path_choice->picked(&w->folder.path_choice->menu()[i]);
                return;
            }
        }
        FAIL() << "no item " << item;
    }

    // Every item from the folder up to "[All Drives]".
    static std::vector<std::string> chain(std::string folder)
    {
        // The folder must end in "/". For "/tmp/x/" the loop stores it, drops the last "/" and
        // cuts "/tmp/x" after its last slash, which leaves "/tmp/", then "/". Dropping the slash
        // of "/" leaves nothing: find_last_of gives npos, npos + 1 is 0, and the empty text ends
        // the loop.
        std::vector<std::string> out;
        while (!folder.empty()) {
            out.push_back(folder);
            folder.pop_back();
            folder.erase(folder.find_last_of('/') + 1);
        }
        out.push_back("[All Drives]");
        return out;
    }
};

// Documents holds a sub-folder but no marker file of a release, so the page opens there with an
// empty tag and Next off.
TEST_F(FolderPage, StartsAtTheDocumentsFolderWithNextOff)
{
    make_tree(docs + "Projects");
    build();
    EXPECT_EQ(w->folder.browsed_folder, docs);
    EXPECT_EQ(w->folder.arduino_folder, docs);
    EXPECT_EQ(items(), chain(docs));
    EXPECT_EQ(labels(), chain(docs)) << "a label without \"&\" shows the path as it is";
    EXPECT_EQ(w->folder.path_choice->value(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", "Projects/"}));
    EXPECT_FALSE(w->folder.next->active());
    EXPECT_STREQ(w->inputs.release.tag, "");
}

// a.txt is the marker of the fixture release "aaa". It is written before build(), since the page
// judges its default folder while it is being built.
TEST_F(FolderPage, NextIsOnAtStartUpWhenTheDocumentsFolderIsRecognised)
{
    write_file(docs + "a.txt", "");
    build();
    EXPECT_TRUE(w->folder.next->active());
    EXPECT_STREQ(w->inputs.release.tag, "aaa");
}

// arduino_folder follows each click, and Next follows arduino_folder; browsed_folder and the list
// change only on a double click. "other/" has no marker file, so selecting it must turn Next off
// again after "arduino-0022/" turned it on.
TEST_F(FolderPage, SingleClickSelectsAndDoubleClickOpens)
{
    make_tree(docs + "arduino-0022/sketches");
    write_file(docs + "arduino-0022/a.txt", "");
    make_tree(docs + "other");
    build();
    std::vector<std::string> before = lines();

    click("arduino-0022/", false);
    EXPECT_EQ(w->folder.arduino_folder, docs + "arduino-0022/");
    EXPECT_EQ(w->folder.browsed_folder, docs) << "a single click does not move";
    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(w->folder.next->active());

    click("other/", false);
    EXPECT_EQ(w->folder.arduino_folder, docs + "other/");
    EXPECT_FALSE(w->folder.next->active());

    click("arduino-0022/", true);
    EXPECT_EQ(Fl::event_clicks(), -1) << "a further quick click counts as a single one";
    EXPECT_EQ(w->folder.browsed_folder, docs + "arduino-0022/");
    EXPECT_EQ(w->folder.arduino_folder, docs + "arduino-0022/");
    // a.txt is missing from the list because only folders are listed.
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", "sketches/"}));
    EXPECT_EQ(items(), chain(docs + "arduino-0022/"));
    EXPECT_EQ(w->folder.path_choice->value(), 0);
    EXPECT_TRUE(w->folder.next->active());
}

// From x/y/ a single click on "../" takes x/, which has no marker file, so Next is off. From x/ it
// takes the documents folder, where a.txt turns Next on.
TEST_F(FolderPage, TheParentEntry)
{
    write_file(docs + "a.txt", "");
    make_tree(docs + "x/y");
    build();
    click("x/", true);
    click("y/", true);
    ASSERT_EQ(w->folder.browsed_folder, docs + "x/y/");
    std::vector<std::string> before = lines();

    click("../", false);
    EXPECT_EQ(w->folder.arduino_folder, docs + "x/");
    EXPECT_EQ(w->folder.browsed_folder, docs + "x/y/");
    EXPECT_EQ(lines(), before);
    EXPECT_FALSE(w->folder.next->active());

    click("../", true);
    EXPECT_EQ(w->folder.browsed_folder, docs + "x/");
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", "y/"}));
    click("../", false);
    EXPECT_EQ(w->folder.arduino_folder, docs);
    EXPECT_TRUE(w->folder.next->active()) << "the documents folder holds a.txt";
}

// Names that start with "$" or "." are left out, but ".arduino-1" stays while plain ".arduino"
// does not. The order also compares digits as numbers: "a2" comes before "A10", which a comparison
// by characters would turn round.
TEST_F(FolderPage, HiddenFoldersAreNotShownAndTheOrderIgnoresCase)
{
    for (const char *name : {"$Recycle.Bin", ".git", ".cache", ".arduino-1", "b", "A10", "a2", "$x", ".arduino"})
        make_tree(docs + name);
    write_file(docs + "file.txt", "");  // files are never listed
    build();
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", ".arduino-1/", "a2/", "A10/", "b/"}));
}

TEST_F(FolderPage, PathChoiceItemsForANestedFolder)
{
    make_tree(docs + "Program Files/arduino-0022");
    build();
    click("Program Files/", true);
    click("arduino-0022/", true);
    std::string deep = docs + "Program Files/arduino-0022/";
    EXPECT_EQ(items(), chain(deep));
    // Going up through the choice differs from a double click: the folder and the list change, but
    // the items of the deeper folder stay, so the user can go back down.
    choose(docs);
    EXPECT_EQ(w->folder.browsed_folder, docs);
    EXPECT_EQ(w->folder.arduino_folder, docs);
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", "Program Files/"}));
    EXPECT_EQ(items(), chain(deep)) << "the choice keeps its items";
    EXPECT_EQ(std::string(w->folder.path_choice->text()), docs) << "and the chosen one stays selected";
}

// The click moved arduino_folder but left the choice on its first item, so this pick changes
// nothing in the menu. FLTK runs the callback for such a pick only when when() includes
// FL_WHEN_NOT_CHANGED; without it arduino_folder would stay on the sub-folder.
TEST_F(FolderPage, ChoosingTheSelectedItemAgainTakesThatFolder)
{
    make_tree(docs + "arduino-0022");
    write_file(docs + "arduino-0022/a.txt", "");
    build();
    click("arduino-0022/", false);
    EXPECT_EQ(w->folder.arduino_folder, docs + "arduino-0022/");
    EXPECT_TRUE(w->folder.next->active());
    // The first item, the browsed folder, is still the selected one.
    choose(docs);
    EXPECT_EQ(w->folder.arduino_folder, docs);
    EXPECT_FALSE(w->folder.next->active());
}

TEST_F(FolderPage, AFolderNameWithAmpersandAndUnderscore)
{
    make_tree(docs + "R&D_lab/arduino-1.0-rc1/deeper");
    write_file(docs + "R&D_lab/arduino-1.0-rc1/a.txt", "");
    build();
    click("R&D_lab/", true);
    click("arduino-1.0-rc1/", true);
    click("deeper/", true);
    std::string folder = docs + "R&D_lab/arduino-1.0-rc1/";
    EXPECT_EQ(items(), chain(docs + "R&D_lab/arduino-1.0-rc1/deeper/"));
    // The menu shows "&&" as one "&"; a single one would underline the "D".
    EXPECT_EQ(labels()[1], docs + "R&&D_lab/arduino-1.0-rc1/");
    // Item 0 is deeper/, 1 is arduino-1.0-rc1/ and 2 is R&D_lab/, so both parents must show the
    // doubled "&".
    EXPECT_EQ(labels()[2], docs + "R&&D_lab/");
    // The folder taken from the item must have the single "&" again, or the folder would not be
    // found on the disk.
    choose(folder);
    EXPECT_EQ(w->folder.browsed_folder, folder);
    EXPECT_EQ(lines(), (std::vector<std::string>{"../", "deeper/"}));
    EXPECT_TRUE(w->folder.next->active());
}

TEST_F(FolderPage, AllDrivesListsTheMountedFileSystems)
{
    // A mount table writes its mount points without a trailing "/", so the temporary folder's one
    // is cut off here. The drive list shows it again, and leaves out the proc line.
    write_file(home.dir / "mounts",
               "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\n/dev/sda2 " +
                   home.dir.path().substr(0, home.dir.path().size() - 1) + " ext4 rw 0 0\n");
    set_mount_table((home.dir / "mounts").c_str());
    write_file(home.dir / "a.txt", "");
    build();
    choose("[All Drives]");
    // The drive list is no folder: both paths are empty, and its lines begin with the first root
    // instead of "../".
    EXPECT_STREQ(w->folder.browsed_folder, "");
    EXPECT_STREQ(w->folder.arduino_folder, "");
    EXPECT_EQ(lines(), (std::vector<std::string>{"/", home.dir.path()}));
    click(home.dir.path(), false);
    EXPECT_EQ(w->folder.arduino_folder, home.dir.path());
    EXPECT_TRUE(w->folder.next->active());
    click("/", true);
    EXPECT_STREQ(w->folder.browsed_folder, "/");
    EXPECT_EQ(items(), (std::vector<std::string>{"/", "[All Drives]"}));
    // The setting outlives the fixture, so it is taken back before the next test.
    set_mount_table(nullptr);
}

TEST_F(FolderPage, AClickWithoutACurrentLineChangesNothing)
{
    write_file(docs + "a.txt", "");
    make_tree(docs + "sub");
    build();
    // Value 0 selects no line, as lines count from 1. The callback must then keep the folder and
    // the state of Next.
    w->folder.browser->value(0);
    w->folder.browser->do_callback();
    EXPECT_EQ(w->folder.arduino_folder, docs);
    EXPECT_TRUE(w->folder.next->active());
}

TEST_F(FolderPage, ANameThatDoesNotFitIsNeitherUsedNorOpened)
{
    // A browsed folder of 250 characters and a sub-folder whose name does not
    // fit: the cut text names no folder, even where a file of that
    // spelling would make it look like a recognised one.
    std::string deep = docs;
    // Each part takes at most 100 characters plus its "/", and never passes 250 in all. From 40
    // characters the length goes to 141, then 242, then 250 with a part of 7. At 249 no name would
    // fit before the slash, so the loop stops.
    while (deep.size() < 250) {
        std::string part = std::string(std::min<size_t>(100, 250 - deep.size() - 1), 'p');
        if (part.empty())
            break;
        deep += part + "/";
    }
    make_tree(deep + "abcdefghijklmnop");
    // 250 characters and the 17 of "abcdefghijklmnop/" make 267, and the cut keeps 259. The text
    // then ends in "abcdefghi", so the marker file written next is "abcdefghia.txt" inside the
    // long folder.
    std::string cut = (deep + "abcdefghijklmnop/").substr(0, 259);
    write_file(cut + "a.txt", "");
    build();
    // Opens the long folder one part at a time, as a user would. Each piece keeps its "/", because
    // the browser's lines end in one.
    std::string rel = deep.substr(docs.size());
    for (size_t start = 0; start < rel.size();) {
        size_t slash = rel.find('/', start);
        click(rel.substr(start, slash + 1 - start), true);
        start = slash + 1;
    }
    ASSERT_EQ(w->folder.browsed_folder, deep);
    click("abcdefghijklmnop/", false);
    EXPECT_EQ(w->folder.arduino_folder, cut);
    EXPECT_FALSE(w->folder.next->active());
    click("abcdefghijklmnop/", true);
    EXPECT_EQ(w->folder.browsed_folder, deep) << "not opened";
}

}  // namespace

namespace {

TEST(WelcomePage, TheSupportedReleasesLabelNamesTheCataloguesReleases)
{
    Fl_Group::current(nullptr);
    // Kept, as the program keeps its pages, with the pictures its boxes show.
    static Fl_Group *page = nullptr;
    page = build_welcome_page(w);
    const Fl_Widget *label = nullptr;
    for (int i = 0; i < page->children(); i++) {
        const Fl_Widget *child = page->child(i);
        // The label is found by its place on the page. If no child stands at 212, label stays null
        // and the ASSERT below ends the test before it is used.
        if (child->y() == 212)
            label = child;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->label(), "aaa, bbb, ccc");
    // Centred on x 323 whatever its width.
    EXPECT_LE(abs(label->x() + label->w() / 2 - 323), 1);
}

}  // namespace
