#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include "payload/catalogue.h"
#include "ui/png_image.h"
#include "ui/pages.h"
#include "ui/wizard.h"

Fl_Group *build_final_page(void)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);

    Fl_Box *usage = new Fl_Box(5, 65, 490, 242);
    usage->box(FL_NO_BOX);
    usage->image(new png_image(find_payload_entry("final.png")));
    make_header("Finished", "All files were installed");
    make_bottom_separator();
    Fl_Button *back = make_nav_button(160, "Back");
    back->deactivate();
    back->callback(on_back);
    make_nav_button(260, "Next")->deactivate();
    make_forward_button(390, "Done")->callback(on_quit);

    page->end();
    return page;
}
