/*
 * Builds a wizard page that shows one picture and leaves a single way on, with Back and Next drawn
 * but inactive.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/png_image.h"
#include "ui/wizard.h"

// The final page: how to use the board; Done ends the installer.
Fl_Group *build_final_page(struct wizard *w)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);

    Fl_Box *usage = new Fl_Box(5, 65, 490, 242);
    usage->box(FL_NO_BOX);
    usage->image(new png_image(find_payload_entry("final.png")));
    make_header(w, "Finished", "All files were installed");
    make_bottom_separator();
    make_nav_button(w, 160, "Back", on_back)->deactivate();
    make_nav_button(w, 260, "Next", NULL)->deactivate();
    make_forward_button(w, 390, "Done", on_quit);

    // Closes the group that its constructor opened; widgets made after this would no longer join
    // the page.
    page->end();
    return page;
}
