// Real mouse clicks on the folder page, sent by xdotool to a window on an X
// server of this test's own (so no other test's window can take them).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "ui/folder_page.h"
#include "home_folder.h"
#include "ui/pages.h"
#include "ui/wizard.h"

namespace {

// The wizard whose pages the test builds, alone, without the rest of the window.
struct wizard *w = new wizard();

// Runs the event loop until done() holds, for at most about 30 seconds so that
// a lost event ends the test instead of hanging it.
template <class F> bool wait_until(F done)
{
    for (int i = 0; i < 3000 && !done(); i++)
        Fl::wait(0.01);
    return done();
}

TEST(FolderPageClicks, RealClicksOnARecognisedFolderLightUpNextAndOpenIt)
{
    home_folder home;
    std::string docs = home.dir / "Documents/";
    make_tree(docs + "arduino-0022");
    write_file(docs + "arduino-0022/a.txt", "");
    make_tree(docs + "other");

    Fl_Group::current(nullptr);
    Fl_Window *window = new Fl_Window(0, 0, 500, 360, "folder page");
    build_folder_page(w);
    window->end();
    window->show();
    // Drawn means exposed, and so mapped: clicks from now on reach it.
    ASSERT_TRUE(wait_until([&] { return window->shown() && window->visible() && window->damage() == 0; }));
    ASSERT_EQ(std::string(w->folder.browser->text(2)), "arduino-0022/");
    ASSERT_FALSE(w->folder.next->active());

    // The second line of the list, a few pixels into the row below "../".
    std::string xdotool = "xdotool mousemove --window " + std::to_string(fl_xid(window)) + " " +
                          std::to_string(w->folder.browser->x() + 60) + " " + std::to_string(w->folder.browser->y() + 30);
    ASSERT_EQ(system((xdotool + " click 1 &").c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return w->folder.next->active(); }));
    EXPECT_EQ(w->folder.arduino_folder, docs + "arduino-0022/");
    EXPECT_EQ(w->folder.browsed_folder, docs);

    ASSERT_EQ(system((xdotool + " click --repeat 2 --delay 60 1 &").c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return w->folder.browsed_folder == docs + "arduino-0022/"; }));
    EXPECT_EQ(std::string(w->folder.browser->text(1)), "../");
    EXPECT_TRUE(w->folder.next->active());
    window->hide();
    Fl::wait(0);
}

}  // namespace
