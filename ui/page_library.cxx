#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>

#include "ui/library_page.h"
#include "ui/pages.h"
#include "ui/wizard.h"

static Fl_Box *make_detail_box(int x, int y, int w, int h)
{
    Fl_Box *box = new Fl_Box(x, y, w, h);
    box->box(FL_NO_BOX);
    return box;
}

Fl_Group *build_library_page(void)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);
    make_header("Libraries to Install", "Choose additional libraries install");

    library_list = new library_browser(16, 100, 200, 180);
    library_list->when(FL_WHEN_CHANGED);
    fill_library_list();
    library_list->callback(on_library_list_change);
    all_button = new Fl_Round_Button(36, 74, 70, 16, "All");
    all_button->callback(on_all_libraries);
    none_button = new Fl_Round_Button(120, 74, 90, 16, "None");
    none_button->callback(on_no_libraries);
    name_box = make_detail_box(236, 72, 244, 20);
    name_box->labelsize(16);
    picture_box = make_detail_box(236, 100, 244, 64);
    spacer_box = make_detail_box(236, 164, 244, 8);
    description_box = make_detail_box(236, 172, 244, 120);
    description_box->align(wrap_align);
    show_library_details(0);
    make_bottom_separator();
    make_nav_button(160, "Back")->callback(on_back);
    make_nav_button(390, "Cancel")->callback(on_quit);
    make_forward_button(260, "Next")->callback(on_next);

    page->end();
    return page;
}
