#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include "ui/driver_page.h"
#include "ui/pages.h"
#include "ui/wizard.h"

static const char checking_text[] =
    "Checking if the USB Serial driver is already installed.\n\nThis may take a few moments....\n\n"
    "Ok, let be honest, on a slow netbook this can take 15+ minutes.  It may seem like this program "
    "has crashed, but Windows will eventually finish scanning its registry.  Please be patient, "
    "maybe go get a cup of coffee... eventually this will finish!";

Fl_Group *build_driver_page(void)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);
    make_header("Virtual Serial Driver", "Install support for USB Serial");

    status_box = new Fl_Box(32, 92, 436, 152, checking_text);
    status_box->box(FL_THIN_DOWN_BOX);
    status_box->color(FL_WHITE);
    status_box->align(wrap_align);
    status_box->labelsize(14);
    make_bottom_separator();
    driver_back_button = make_nav_button(160, "Back");
    driver_back_button->deactivate();
    driver_back_button->callback(on_back);
    driver_cancel_button = make_nav_button(390, "Cancel");
    driver_cancel_button->deactivate();
    driver_cancel_button->callback(on_quit);
    driver_next_button = make_forward_button(260, "Next");
    driver_next_button->deactivate();
    driver_next_button->callback(on_next);
    skip_driver_button = new Fl_Button(320, 260, 150, 26, "Skip Driver Install");
    skip_driver_button->deactivate();
    skip_driver_button->hide();
    skip_driver_button->callback(on_skip_driver);
    update_driver_button = new Fl_Button(30, 260, 120, 26, "Update Driver");
    update_driver_button->deactivate();
    update_driver_button->hide();
    update_driver_button->callback(on_update_driver);

    page->end();
    return page;
}
