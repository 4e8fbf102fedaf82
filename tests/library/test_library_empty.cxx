// The library page with a catalogue that has no optional library (run under
// Xvfb: building the page measures text).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include "ui/library_browser.h"
#include "ui/library_page.h"
#include "install/library_selection.h"
#include "ui/pages.h"
#include "ui/wizard.h"

// The wizard whose library page the test builds, alone in a window.
static struct wizard *w = new wizard();

TEST(library_page_without_libraries, shows_an_empty_list_and_empty_details)
{
    w->window = new Fl_Window(500, 360, "library page");
    build_library_page(w);
    w->window->end();

    // A picture and description without a folder, and a release's own
    // library, make no line.
    EXPECT_EQ(0, w->library.list->nitems());
    EXPECT_EQ(0, library_line(w, "Orphan"));
    EXPECT_EQ(0, library_line(w, "Versioned"));
    EXPECT_FALSE(library_selected(&w->inputs.libraries, "Orphan"));
    ASSERT_NE(nullptr, w->library.name->label());
    EXPECT_STREQ("", w->library.name->label());
    ASSERT_NE(nullptr, w->library.picture->image());
    EXPECT_EQ(0, w->library.picture->image()->w());
    EXPECT_EQ(0, w->library.picture->h());
    EXPECT_EQ(112, w->library.description->y());
    EXPECT_EQ(170, w->library.description->h());
    EXPECT_STREQ("", w->library.description->label());
}
