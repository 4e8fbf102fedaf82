// Stepping between the pages, one at a time, and the keys that the toolkit
// leaves to the window.
#include <stdlib.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Wizard.H>

#include "driver/driver_page.h"
#include "install/install_run.h"
#include "shell/wizard.h"

void on_quit(Fl_Widget *widget, void *data)
{
    exit(0);
}

// Both ways into the driver page check the driver again, once the page is
// on screen.
void on_next(Fl_Widget *widget, void *data)
{
    if (wizard->value() == welcome_page)
        Fl::add_timeout(0.02, driver_check, NULL);
    wizard->next();
    // The install page's focus starts on Install, so that Space installs as Enter does.
    if (wizard->value() == install_button->parent())
        install_button->take_focus();
}

void on_back(Fl_Widget *widget, void *data)
{
    if (wizard->value() == folder_page)
        Fl::add_timeout(0.02, driver_check, NULL);
    wizard->prev();
}

void on_close_window(Fl_Widget *widget, void *data)
{
    // Ended now, the Arduino folder would keep half of the files.
    if (install_running())
        return;
    widget->hide();
}

int on_unhandled_key(int event)
{
    if (event != FL_SHORTCUT || Fl::event_key() != FL_Tab || Fl::event_state(FL_CTRL | FL_ALT | FL_META))
        return 0;
    // The toolkit stops at the end of a page: Tab goes round to its first
    // control, Shift+Tab to its last. With no focus they start there too.
    Fl_Group *page = (Fl_Group *)wizard->value();
    int count = page ? page->children() : 0;
    bool backwards = Fl::event_state(FL_SHIFT) != 0;
    for (int k = 0; k < count; k++) {
        if (page->child(backwards ? count - 1 - k : k)->take_focus())
            return 1;
    }
    return 0;
}
