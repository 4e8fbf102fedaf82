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

#include "ui/library_browser.h"
#include "ui/library_page.h"
#include "install/library_selection.h"
#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/wizard.h"

// The wizard whose library page the test builds, alone in a window.
static struct wizard *w = new wizard();

TEST(shipped_library_page, lists_the_optional_libraries_and_fits_their_details)
{
    w->window = new Fl_Window(500, 360, "library page");
    build_library_page(w);
    w->window->end();

    int count = w->library.list->nitems();
    ASSERT_EQ(23, count);
    for (int line = 1; line <= count; line++) {
        const char *name = w->library.list->text(line);
        if (line > 1) {
            EXPECT_LT(strcasecmp(w->library.list->text(line - 1), name), 0) << name;
        }
        EXPECT_EQ(line, library_line(w, name));
        EXPECT_FALSE(library_selected(&w->inputs.libraries, name));

        show_library_details(w, line - 1);
        EXPECT_EQ(name, w->library.name->label());
        int height = w->library.picture->image()->h();
        EXPECT_LE(height, 110) << name;
        EXPECT_EQ(112 + height, w->library.description->y()) << name;
        EXPECT_EQ(170 - height, w->library.description->h()) << name;
        std::string entry = std::string("libraries/") + name + ".txt";
        int description = find_payload_entry(entry.c_str());
        std::string expected;
        if (description >= 0)
            expected.assign((const char *)payload_data[description], payload_sizes[description]);
        EXPECT_EQ(expected, w->library.description->label()) << name;
    }
    // The All button ticks every line, and the install takes each.
    w->library.all->value(1);
    w->library.all->do_callback();
    for (int line = 1; line <= count; line++)
        EXPECT_TRUE(library_selected(&w->inputs.libraries, w->library.list->text(line)));
}
