// Stepping between the pages, one at a time, and the keys that the toolkit
// leaves to the window.
#include <stdlib.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/driver_page.h"
#include "ui/install_page.h"
#include "ui/pages.h"
#include "ui/wizard.h"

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

// A push button, as opposed to the All and None toggles and to the controls
// that are no buttons.
static bool is_push_button(Fl_Widget *widget)
{
    return dynamic_cast<Fl_Button *>(widget) && widget->type() == FL_NORMAL_BUTTON;
}

// The push button that has the focus; on any other control (a list, the
// path choice, a toggle) or with no focus, the page's forward button while
// it is active, as Enter presses them in the system's dialogs.
static void press_for_enter(void)
{
    Fl_Widget *page = wizard->value();
    Fl_Widget *focus = Fl::focus();
    Fl_Widget *target = focus && focus->inside(page) && is_push_button(focus) ? focus : forward_button(page);
    if (!target || !target->visible() || !target->active_r())
        return;
    // What the toolkit does when Space releases a button.
    target->set_changed();
    target->do_callback();
}

int on_event(int event, Fl_Window *window)
{
    // Before the focused control and its page see Enter: the toolkit's
    // groups would take it to move the focus down. Not while a menu of the
    // path choice is open, which takes Enter itself.
    if (event == FL_KEYBOARD && window == wizard_window && !Fl::grab() &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) &&
        !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
        press_for_enter();
        return 1;
    }
    return Fl::handle_(event, window);
}

int on_unhandled_key(int event)
{
    if (event != FL_SHORTCUT || Fl::event_state(FL_CTRL | FL_ALT | FL_META))
        return 0;
    if (Fl::event_key() != FL_Tab)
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
