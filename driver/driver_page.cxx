#include "driver/driver_page.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Wizard.H>

#include "driver/admin.h"
#include "driver/driver_steps.h"
#include "payload/message.h"
#include "shell/wizard.h"

static const char install_text[] =
    "The USB Serial driver needs to be installed.\n\nJust click \"Next\" to install it.\n\n\n"
    "The UNSIGNED DRIVER warning is normal.\nClick \"Continue Anyway\" to complete installation.";

static const Fl_Align top_left = FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;

/* ---- Local operations ---- */

static void activate_navigation(void)
{
    driver_next_button->activate();
    driver_back_button->activate();
    driver_cancel_button->activate();
}

static void show_installed(void)
{
    status_box->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    status_box->label(driver_installed_text);
    activate_navigation();
    skip_driver_button->hide();
    update_driver_button->show();
    if (is_administrator())
        update_driver_button->activate();
    else
        update_driver_button->deactivate();
    driver_next_button->callback(on_next);
}

// The driver is there, but not ours to install or update: the system's own.
static void show_system_driver(void)
{
    status_box->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    status_box->label(driver_system_text);
    activate_navigation();
    skip_driver_button->hide();
    update_driver_button->hide();
    driver_next_button->callback(on_next);
    driver_next_button->take_focus();
}

// The driver cannot be installed now: the text says why; Skip Driver Install
// goes on, Next is blocked and its callback stays as it was.
static void show_blocked(const char *text)
{
    status_box->align(top_left);
    status_box->label(text);
    skip_driver_button->show();
    skip_driver_button->activate();
    driver_next_button->deactivate();
    driver_back_button->activate();
    driver_cancel_button->activate();
}

// The driver is missing: offer the install, or ask for administrator rights.
// When its files could not even be written, say so instead of offering it.
static void show_install(void)
{
    const char *unprepared = driver_unprepared_text();
    if (unprepared || !is_administrator()) {
        show_blocked(unprepared ? unprepared : driver_administrator_text);
        return;
    }
    status_box->align(top_left);
    skip_driver_button->show();
    skip_driver_button->activate();
    status_box->label(install_text);
    activate_navigation();
    driver_next_button->callback(on_install_driver);
    driver_next_button->take_focus();
}

/* ---- Public operations ---- */

void driver_check(void *data)
{
    scan_driver();
    driver_route route = system_driver_route();
    if (route == DRIVER_ROUTE_SYSTEM)
        show_system_driver();
    else if (route == DRIVER_ROUTE_SIGNED_ONLY)
        show_blocked(driver_signed_only_text);
    else if (driver_installed)
        show_installed();
    else
        show_install();
}

void on_install_driver(Fl_Widget *widget, void *data)
{
    // The system asks the user for a restart itself, where it needs one.
    if (install_driver(main_window_handle, NULL) < 0) {
        // Copied: the message buffer changes with the next failure.
        status_box->copy_label(failure_message());
        return;
    }
    wizard->next();
}

void on_skip_driver(Fl_Widget *widget, void *data)
{
    activate_navigation();
    driver_next_button->callback(on_next);
    wizard->next();
}

void on_update_driver(Fl_Widget *widget, void *data)
{
    status_box->copy_label(update_driver(main_window_handle, NULL));
}
