// The driver page: its widgets, the check when it is entered, and its buttons.
#include "ui/driver_page.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Wizard.H>

#include "base/message.h"
#include "driver/admin.h"
#include "driver/driver_steps.h"
#include "ui/pages.h"
#include "ui/wizard.h"

static const char checking_text[] =
    "Checking if the USB Serial driver is already installed.\n\nThis may take a few moments....\n\n"
    "Ok, let be honest, on a slow netbook this can take 15+ minutes.  It may seem like this program "
    "has crashed, but Windows will eventually finish scanning its registry.  Please be patient, "
    "maybe go get a cup of coffee... eventually this will finish!";

static const char install_text[] =
    "The USB Serial driver needs to be installed.\n\nJust click \"Next\" to install it.\n\n\n"
    "The UNSIGNED DRIVER warning is normal.\nClick \"Continue Anyway\" to complete installation.";

/* ---- Local operations ---- */

static void activate_navigation(struct driver_page *p)
{
    p->next->activate();
    p->back->activate();
    p->cancel->activate();
}

static void show_installed(struct driver_page *p)
{
    p->status->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    p->status->label(driver_installed_text);
    activate_navigation(p);
    p->skip->hide();
    p->update->show();
    if (is_administrator())
        p->update->activate();
    else
        p->update->deactivate();
    p->next->callback(on_next);
}

// The driver is there, but not ours to install or update: the system's own.
static void show_system_driver(struct driver_page *p)
{
    p->status->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    p->status->label(driver_system_text);
    activate_navigation(p);
    p->skip->hide();
    p->update->hide();
    p->next->callback(on_next);
    p->next->take_focus();
}

// The driver cannot be installed now: the text says why; Skip Driver Install
// goes on, Next is blocked and its callback stays as it was.
static void show_blocked(struct driver_page *p, const char *text)
{
    p->status->align(wrap_align);
    p->status->label(text);
    p->skip->show();
    p->skip->activate();
    p->next->deactivate();
    p->back->activate();
    p->cancel->activate();
}

// The driver is missing: offer the install, or ask for administrator rights.
static void show_install(struct driver_page *p)
{
    if (!is_administrator()) {
        show_blocked(p, driver_administrator_text);
        return;
    }
    p->status->align(wrap_align);
    p->skip->show();
    p->skip->activate();
    p->status->label(install_text);
    activate_navigation(p);
    p->next->callback(on_install_driver);
    p->next->take_focus();
}

/* ---- Public operations ---- */

Fl_Group *build_driver_page(struct wizard *w)
{
    struct driver_page *p = &w->driver;
    p->group = new Fl_Group(0, 0, 500, 360);
    make_header(w, "Virtual Serial Driver", "Install support for USB Serial");

    p->status = new Fl_Box(32, 92, 436, 152, checking_text);
    p->status->box(FL_THIN_DOWN_BOX);
    p->status->color(FL_WHITE);
    p->status->align(wrap_align);
    p->status->labelsize(14);
    make_bottom_separator();
    p->back = make_nav_button(w, 160, "Back", on_back);
    p->back->deactivate();
    p->cancel = make_nav_button(w, 390, "Cancel", on_quit);
    p->cancel->deactivate();
    p->next = make_forward_button(w, 260, "Next", on_next);
    p->next->deactivate();
    p->skip = new Fl_Button(320, 260, 150, 26, "Skip Driver Install");
    p->skip->deactivate();
    p->skip->hide();
    p->skip->callback(on_skip_driver, w);
    p->update = new Fl_Button(30, 260, 120, 26, "Update Driver");
    p->update->deactivate();
    p->update->hide();
    p->update->callback(on_update_driver, w);

    p->group->end();
    return p->group;
}

void driver_check(void *data)
{
    struct driver_page *p = &((struct wizard *)data)->driver;
    switch (check_driver(&p->state)) {
    case DRIVER_BY_SYSTEM:
        show_system_driver(p);
        break;
    case DRIVER_SIGNED_ONLY:
        show_blocked(p, driver_signed_only_text);
        break;
    case DRIVER_INSTALLED:
        show_installed(p);
        break;
    // When its files could not even be written, the page says so instead of offering it.
    case DRIVER_UNPREPARED:
        show_blocked(p, p->state.unprepared_text);
        break;
    case DRIVER_MISSING:
        show_install(p);
        break;
    }
}

void on_install_driver(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    // The system asks the user for a restart itself, where it needs one.
    if (install_driver(&w->driver.state, w->native_handle, NULL) < 0) {
        // Copied: the message buffer changes with the next failure.
        w->driver.status->copy_label(failure_message());
        return;
    }
    w->pages->next();
}

void on_skip_driver(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    activate_navigation(&w->driver);
    w->driver.next->callback(on_next);
    w->pages->next();
}

void on_update_driver(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    w->driver.status->copy_label(update_driver(&w->driver.state, w->native_handle, NULL));
}
