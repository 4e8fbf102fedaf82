// Stepping between the pages, one at a time, and the keys that the toolkit
// leaves to the window.
#include <stdlib.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/pages.h"
#include "ui/wizard.h"

// The wizard whose keys the toolkit's handlers take, which take no data.
static struct wizard *keyed = NULL;

void on_quit(Fl_Widget *widget, void *data)
{
    exit(0);
}

// Both ways into the driver page check the driver again, once the page is
// on screen.
void on_next(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    if (w->pages->value() == w->welcome_page)
        Fl::add_timeout(0.02, driver_check, w);
    w->pages->next();
    // The install page's focus starts on Install, so that Space installs as Enter does.
    if (w->pages->value() == w->install.group)
        w->install.install->take_focus();
}

void on_back(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    if (w->pages->value() == w->folder.group)
        Fl::add_timeout(0.02, driver_check, w);
    w->pages->prev();
}

void on_close_window(Fl_Widget *widget, void *data)
{
    // Ended now, the Arduino folder would keep half of the files.
    if (((struct wizard *)data)->install.running)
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
static void press_for_enter(struct wizard *w)
{
    Fl_Widget *page = w->pages->value();
    Fl_Widget *focus = Fl::focus();
    Fl_Widget *target = focus && focus->inside(page) && is_push_button(focus) ? focus : forward_button(w, page);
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
    if (event == FL_KEYBOARD && keyed && window == keyed->window && !Fl::grab() &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) &&
        !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
        press_for_enter(keyed);
        return 1;
    }
    return Fl::handle_(event, window);
}

int on_unhandled_key(int event)
{
    if (!keyed || event != FL_SHORTCUT || Fl::event_state(FL_CTRL | FL_ALT | FL_META))
        return 0;
    if (Fl::event_key() != FL_Tab)
        return 0;
    // The toolkit stops at the end of a page: Tab goes round to its first
    // control, Shift+Tab to its last. With no focus they start there too.
    Fl_Group *page = (Fl_Group *)keyed->pages->value();
    int count = page ? page->children() : 0;
    bool backwards = Fl::event_state(FL_SHIFT) != 0;
    for (int k = 0; k < count; k++) {
        if (page->child(backwards ? count - 1 - k : k)->take_focus())
            return 1;
    }
    return 0;
}

void take_wizard_keys(struct wizard *w)
{
    keyed = w;
    Fl::add_handler(on_unhandled_key);
    Fl::event_dispatch(on_event);
}
