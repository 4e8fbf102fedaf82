#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include "arduino/recognise.h"
#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/png_image.h"
#include "ui/wizard.h"

// The welcome page: the product, the board, the supported releases.
Fl_Group *build_welcome_page(struct wizard *w)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);

    Fl_Box *side = new Fl_Box(0, 0, 144, 312);
    side->box(FL_FLAT_BOX);
    side->image(new png_image(find_payload_entry("screenshot.png")));
    Fl_Box *white = new Fl_Box(144, 0, 356, 312);
    white->box(FL_FLAT_BOX);
    white->color(FL_WHITE);
    make_bottom_separator();
    Fl_Box *side_separator = new Fl_Box(144, 0, 2, 312);
    side_separator->box(FL_THIN_DOWN_BOX);
    make_label(323, 6, FL_HELVETICA_BOLD, 30, 1, "Zorvikware");
    make_label(323, 48, FL_HELVETICA, 12, 1, "Version 0.99");
    Fl_Box *board = new Fl_Box(162, 76, 320, 113);
    board->box(FL_THIN_DOWN_BOX);
    board->image(new png_image(find_payload_entry("zorvik_main.png")));
    make_label(323, 196, FL_HELVETICA, 12, 1, "for Arduino");
    make_label(323, 212, FL_HELVETICA, 12, 1, supported_versions_text());
    // Reaches 14 pixels below the window; the text never gets that far.
    Fl_Box *intro = new Fl_Box(176, 244, 292, 130,
                               "This installer adds files to your Arduino software so you can build "
                               "and run sketches on Zorvik.");
    intro->box(FL_NO_BOX);
    intro->labelfont(FL_HELVETICA);
    intro->labelsize(14);
    intro->align(wrap_align);
    make_nav_button(w, 160, "Back", on_back)->deactivate();
    make_forward_button(w, 260, "Next", on_next);
    make_nav_button(w, 390, "Cancel", on_quit);

    page->end();
    return page;
}
