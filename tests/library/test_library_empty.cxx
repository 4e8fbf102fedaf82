// The library page with a catalogue that has no optional library (run under
// Xvfb: building the page measures text).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include "ui/library_page.h"
#include "install/library_selection.h"
#include "ui/pages.h"
#include "ui/wizard.h"

TEST(library_page_without_libraries, shows_an_empty_list_and_empty_details)
{
    wizard_window = new Fl_Window(500, 360, "library page");
    library_page = build_library_page();
    wizard_window->end();

    // A picture and description without a folder, and a release's own
    // library, make no line.
    EXPECT_EQ(0, library_list->nitems());
    EXPECT_EQ(0, library_line("Orphan"));
    EXPECT_EQ(0, library_line("Versioned"));
    EXPECT_FALSE(library_selected("Orphan"));
    ASSERT_NE(nullptr, name_box->label());
    EXPECT_STREQ("", name_box->label());
    ASSERT_NE(nullptr, picture_box->image());
    EXPECT_EQ(0, picture_box->image()->w());
    EXPECT_EQ(0, picture_box->h());
    EXPECT_EQ(112, description_box->y());
    EXPECT_EQ(170, description_box->h());
    EXPECT_STREQ("", description_box->label());
}
