// The library page over the shipped catalogue (run under Xvfb: building the
// page measures text).
#include <gtest/gtest.h>

#include <string.h>
#include <strings.h>

#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>

#include "ui/library_page.h"
#include "install/library_selection.h"
#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/wizard.h"

TEST(shipped_library_page, lists_the_optional_libraries_and_fits_their_details)
{
    wizard_window = new Fl_Window(500, 360, "library page");
    library_page = build_library_page();
    wizard_window->end();

    int count = library_list->nitems();
    ASSERT_EQ(23, count);
    for (int line = 1; line <= count; line++) {
        const char *name = library_list->text(line);
        if (line > 1) {
            EXPECT_LT(strcasecmp(library_list->text(line - 1), name), 0) << name;
        }
        EXPECT_EQ(line, library_line(name));
        EXPECT_FALSE(library_selected(name));

        show_library_details(line - 1);
        EXPECT_EQ(name, name_box->label());
        int height = picture_box->image()->h();
        EXPECT_LE(height, 110) << name;
        EXPECT_EQ(112 + height, description_box->y()) << name;
        EXPECT_EQ(170 - height, description_box->h()) << name;
        std::string entry = std::string("libraries/") + name + ".txt";
        int description = find_payload_entry(entry.c_str());
        std::string expected;
        if (description >= 0)
            expected.assign((const char *)payload_data[description], payload_sizes[description]);
        EXPECT_EQ(expected, description_box->label()) << name;
    }
    // The All button ticks every line, and the install takes each.
    all_button->value(1);
    all_button->do_callback();
    for (int line = 1; line <= count; line++)
        EXPECT_TRUE(library_selected(library_list->text(line)));
}
