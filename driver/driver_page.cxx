#include "driver/driver_page.h"

#include <stdio.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Wizard.H>

#include "driver/admin.h"
#include "driver/driver_update.h"
#include "driver/inf.h"
#include "payload/message.h"
#include "shell/wizard.h"

int driver_scan_done = 0;
int driver_installed = 0;

const char driver_installed_text[] = "USB Serial driver is installed.";
const char driver_administrator_text[] =
    "The USB Serial driver needs to be installed.\n\nYou must run this installer with Administrator "
    "access.  On Windows 7 or Vista, right click on this program and choose \"Run as "
    "administrator\".  On XP, right click and \"Run as...\" and select Administrator.";

static const char install_text[] =
    "The USB Serial driver needs to be installed.\n\nJust click \"Next\" to install it.\n\n\n"
    "The UNSIGNED DRIVER warning is normal.\nClick \"Continue Anyway\" to complete installation.";

// Why the driver INF copies could not be written, kept from the scan: the
// message buffer may hold other texts by the time the page is shown again.
static char unprepared_text[600] = "";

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

// The driver is missing: offer the install, or ask for administrator rights.
// When its files could not even be written, say so instead of offering it.
static void show_install(void)
{
    status_box->align(top_left);
    skip_driver_button->show();
    skip_driver_button->activate();
    const char *unprepared = driver_unprepared_text();
    if (!unprepared && is_administrator()) {
        status_box->label(install_text);
        activate_navigation();
        driver_next_button->callback(on_install_driver);
        driver_next_button->take_focus();
    } else {
        // Next is blocked; its callback stays as it was.
        status_box->label(unprepared ? unprepared : driver_administrator_text);
        driver_next_button->deactivate();
        driver_back_button->activate();
        driver_cancel_button->activate();
    }
}

/* ---- Public operations ---- */

void scan_driver(void)
{
    if (driver_installed || driver_scan_done)
        return;
    prepare_inf_copies();
    int needing = count_infs_needing_install();
    driver_scan_done = 1;
    if (unwritten_inf_copies() > 0)
        snprintf(unprepared_text, sizeof unprepared_text,
                 "Driver Installation Failed.\nThe INF file could not be written to the temporary "
                 "folder:\n%s",
                 failure_message());
    // Copies that could not be written are not installed either.
    else if (needing == 0)
        driver_installed = 1;
}

const char *driver_unprepared_text(void)
{
    return unwritten_inf_copies() > 0 ? unprepared_text : NULL;
}

int install_driver(void)
{
    driver_parent_window = main_window_handle;
    if (install_driver_infs() < 0)
        return -1;
    driver_installed = 1;
    return 0;
}

const char *update_driver(void)
{
    static char text[64];
    driver_parent_window = main_window_handle;
    int count = update_installed_infs();
    snprintf(text, sizeof text, "USB Serial driver is installed.\n\n%d devices updated", count);
    return text;
}

void driver_check(void *data)
{
    scan_driver();
    if (driver_installed)
        show_installed();
    else
        show_install();
}

void on_install_driver(Fl_Widget *widget, void *data)
{
    if (install_driver() < 0) {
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
    status_box->copy_label(update_driver());
}
