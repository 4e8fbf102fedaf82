#include "install/install_run.h"

#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Wizard.H>

#include "arduino/folder_page.h"
#include "arduino/recognise.h"
#include "install/advice.h"
#include "install/entry_lines.h"
#include "install/install_pace.h"
#include "install/originals.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "payload/message.h"
#include "payload/root.h"
#include "payload/run_log.h"
#include "shell/wizard.h"

int install_position = 0;

static install_pace pace;
static bool running = false;

/* ---- Local operations ---- */

// The pause between two tries of a file that another program holds, as the
// root layer had it; the page's own pause wraps it.
static void (*system_pause)(unsigned milliseconds) = NULL;
static char waiting_text[320];

// While another program holds the entry's file, the page says that it waits
// for it, and between the tries the window is drawn and takes its events, so
// that it does not hang for the seconds of a wait (the install page's
// buttons, Esc and the close box do nothing while the run goes on).
static void pause_on_page(unsigned milliseconds)
{
    const char *shown = message_box->label();
    if (shown != waiting_text) {
        snprintf(waiting_text, sizeof waiting_text, "Waiting for another program to close %s...", shown ? shown : "");
        message_box->label(waiting_text);
        message_box->redraw();
    }
    Fl::check();
    system_pause(milliseconds);
}

// The entry's line, as the unattended install prints it, into the log.
static void log_entry(struct run_log *log, int index)
{
    struct entry_plan plan;
    if (!log || plan_entry(index, &plan) < 0)
        return;
    char line[3 * MAX_PATH_BYTES];
    entry_line(line, sizeof line, index, &plan, DONE);
    log_text(log, line);
    log_text(log, "\n");
}

/* ---- Public operations ---- */

bool install_running(void)
{
    return running;
}

// data is the run's log (payload/run_log.h), or NULL; every timeout of the
// run passes it on.
void on_install(Fl_Widget *widget, void *data)
{
    install_button->deactivate();
    install_back_button->deactivate();
    install_cancel_button->deactivate();
    install_position = 0;
    antivirus_hint = false;
    progress_bar->value(0);
    progress_bar->redraw();
    status_line->label("Files to be installed:");
    // The install goes into the very folder that the folder page recognised,
    // held open since; one that has taken its name since is not it.
    struct root *root = recognised_folder();
    if (!root || !root_is_at(root, arduino_folder)) {
        set_failure_message("\"%s\" is no longer the folder whose Arduino release was recognised, so nothing was "
                            "written to it. Run the installer again and select the folder.",
                            arduino_folder);
        Fl::add_timeout(0.1, install_failed, data);
        return;
    }
    // Another run that works in the folder now is left to finish.
    if (root_lock(root) == ROOT_BUSY) {
        set_failure_message("Another run of the installer is working in \"%s\" now, so nothing was written to it. "
                            "Run the installer again once that one has ended.",
                            arduino_folder);
        Fl::add_timeout(0.1, install_failed, data);
        return;
    }
    // A path that cannot be written, or leads outside, stops the run before
    // its first entry, not halfway with the archive patched and no board
    // list; and nothing is replaced before its original is kept.
    if (check_install_paths(root) < 0 || check_install_destinations(root) < 0 || keep_originals(root) < 0) {
        Fl::add_timeout(0.1, install_failed, data);
        return;
    }
    if (in_use_pause != pause_on_page) {
        system_pause = in_use_pause;
        in_use_pause = pause_on_page;
    }
    running = true;
    pace_start(&pace, install_clock(), PAYLOAD_COUNT);
    Fl::add_timeout(first_pause, install_step, data);
}

// The entries whose moment has come (install/install_pace.h), then the page
// redraws with the last one's name and the bar before the next step.
void install_step(void *data)
{
    int entries = pace_step_entries(&pace, install_clock(), install_position);
    bool failed = false;
    for (int i = 0; i < entries && !failed && install_position < PAYLOAD_COUNT; i++) {
        // The catalogue's names are static, so the label may point into them.
        const char *name = payload_names[install_position];
        const char *slash = strrchr(name, '/');
        message_box->label(slash ? slash + 1 : name);
        if (install_entry(recognised_folder(), install_position) < 0) {
            failed = true;
        } else {
            log_entry((struct run_log *)data, install_position);
            install_position++;
        }
    }
    progress_bar->value((float)install_position);
    progress_bar->redraw();
    if (failed) {
        Fl::add_timeout(0.1, install_failed, data);
        return;
    }
    double pause = pace_next_pause(&pace, install_clock(), install_position);
    if (install_position >= PAYLOAD_COUNT)
        Fl::add_timeout(pause, install_finished, data);
    else
        Fl::add_timeout(pause, install_step, data);
}

void install_finished(void *data)
{
    running = false;
    struct run_log *log = (struct run_log *)data;
    struct entry_counts counts;
    if (log && count_entries(&counts) == 0) {
        char text[160], line[MAX_PATH_BYTES + 200];
        counts_text(text, sizeof text, &counts, DONE);
        snprintf(line, sizeof line, "Installed into \"%s\": %s.\n", arduino_folder, text);
        log_text(log, line);
    }
    forget_recognised_folder();
    wizard->next();
    progress_bar->value(0);
    progress_bar->redraw();
}

void install_failed(void *data)
{
    running = false;
    forget_recognised_folder();
    install_cancel_button->activate();
    status_line->label("ERROR !!!");
    const char *advice = failure_advice();
    log_text((struct run_log *)data, "ERROR !!!\n");
    log_text((struct run_log *)data, advice);
    // The advice can be longer than the message box holds: it takes the box's
    // place, wrapped at its edge, with a scroll bar when it needs one.
    advice_display->buffer()->text(advice);
    message_box->label("");
    message_box->hide();
    advice_display->scroll(0, 0);
    advice_display->show();
}
