#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include "install/install_run.h"
#include "payload/catalogue.h"
#include "shell/pages.h"
#include "shell/wizard.h"

Fl_Group *build_install_page(struct run_log *log)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);
    make_header("Copy Files To Arduino Folder", "Click install to begin");

    make_bottom_separator();
    // Measured for its longest text, so the box keeps that width.
    status_line = make_label(64, 80, FL_HELVETICA, 16, 0, "Files to be installed:............");
    status_line->label("Click Install to begin");
    progress_bar = new Fl_Progress(64, 105, 372, 25);
    progress_bar->minimum(0);
    progress_bar->maximum((float)PAYLOAD_COUNT);
    progress_bar->value(0);
    message_box = new Fl_Box(64, 136, 372, 160, "");
    message_box->box(FL_NO_BOX);
    message_box->labelfont(FL_HELVETICA);
    message_box->labelsize(12);
    message_box->align(wrap_align);
    install_back_button = make_nav_button(160, "Back");
    install_back_button->callback(on_back);
    install_button = make_forward_button(260, "Install");
    // The run passes the log on from step to step.
    install_button->callback(on_install, log);
    install_cancel_button = make_nav_button(390, "Cancel");
    install_cancel_button->callback(on_quit);
    // The advice can be longer than the message box holds; it takes the
    // box's place, wrapped at its edge, with a scroll bar when it needs one.
    advice_display = new Fl_Text_Display(64, 136, 372, 160);
    advice_display->buffer(new Fl_Text_Buffer());
    advice_display->box(FL_FLAT_BOX);
    advice_display->color(FL_BACKGROUND_COLOR);
    advice_display->textfont(FL_HELVETICA);
    advice_display->textsize(12);
    advice_display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    advice_display->hide();

    page->end();
    return page;
}
