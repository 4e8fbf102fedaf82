#include "install/install_run.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Wizard.H>

#include "arduino/folder_page.h"
#include "driver/admin.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/root.h"
#include "shell/pages.h"
#include "shell/wizard.h"

int install_position = 0;

/* ---- Local operations ---- */

// Rebuilt on each failure; the message box shows it until the program ends.
static char advice[1024];

// Appends to advice, cut so that the whole stays within the buffer.
static void append_advice(const char *format, ...) ZW_PRINTF(1, 2);
static void append_advice(const char *format, ...)
{
    size_t used = strlen(advice);
    if (used + 1 >= sizeof advice)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(advice + used, sizeof advice - used, format, args);
    va_end(args);
}

static double step_delay(void)
{
    return 1.0 / PAYLOAD_COUNT;
}

/* ---- Public operations ---- */

const char *failure_advice(void)
{
    advice[0] = '\0';
    if (is_administrator())
        append_advice("%s\n\nThe files or directories may have write permissions blocked or may be stored on a "
                      "read-only disc or network drive.  Please try installing on a fresh copy of Arduino in "
                      "your directory.\n",
                      failure_message());
    else
        append_advice("%s\n\nYou may need to run this installer with administrator access to install all "
                      "files.  Please right click on this program and select \"Run as Administrator\"\n",
                      failure_message());
    append_advice("\nPlease make sure you do not have a copy of Arduino running, as this can block writing to "
                  "certain files.\n");
    if (antivirus_hint)
        append_advice("\nAnti-virus software can sometimes falsely interfere with writing this type of file.  If "
                      "you are running an anti-virus program, you may need to temporarily disable it.\n");
    return advice;
}

void on_install(Fl_Widget *widget, void *data)
{
    install_button->deactivate();
    install_back_button->deactivate();
    install_cancel_button->deactivate();
    install_position = 0;
    progress_bar->value(0);
    progress_bar->redraw();
    status_line->label("Files to be installed:");
    // The Arduino folder is opened once for the whole run.
    hold_root(arduino_folder);
    // A path that cannot be written stops the run before its first entry,
    // not halfway with the archive patched and no board list.
    if (check_install_paths(arduino_folder) < 0) {
        Fl::add_timeout(0.1, install_failed);
        return;
    }
    Fl::add_timeout(0.01, install_step);
}

void install_step(void *data)
{
    if (install_position >= PAYLOAD_COUNT) {
        Fl::add_timeout(step_delay(), install_finished);
        return;
    }
    // The catalogue's names are static, so the label may point into them.
    const char *name = payload_names[install_position];
    const char *slash = strrchr(name, '/');
    message_box->label(slash ? slash + 1 : name);
    if (install_entry(arduino_folder, install_position) < 0) {
        Fl::add_timeout(0.1, install_failed);
        return;
    }
    install_position++;
    progress_bar->value((float)install_position);
    progress_bar->redraw();
    if (install_position >= PAYLOAD_COUNT)
        Fl::add_timeout(step_delay(), install_finished);
    else
        Fl::add_timeout(step_delay(), install_step);
}

void install_finished(void *data)
{
    release_root(arduino_folder);
    wizard->next();
    progress_bar->value(0);
    progress_bar->redraw();
}

void install_failed(void *data)
{
    release_root(arduino_folder);
    install_cancel_button->activate();
    status_line->label("ERROR !!!");
    show_install_advice(failure_advice());
}
