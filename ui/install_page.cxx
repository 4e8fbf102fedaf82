// The install page and its run.
#include "ui/install_page.h"

#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Wizard.H>

#include "base/message.h"
#include "files/in_use.h"
#include "files/root.h"
#include "files/run_log.h"
#include "install/advice.h"
#include "install/entry_lines.h"
#include "install/install_inputs.h"
#include "install/install_pace.h"
#include "install/originals.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/wizard.h"

/* ---- Local operations ---- */

// The pause between two tries of a file that another program holds, as the
// root layer had it; the page's own pause wraps it.
static void (*system_pause)(unsigned milliseconds) = NULL;
// The page whose run waits; the root layer's pause takes no data.
static struct install_page *waiting_page = NULL;

// While another program holds the entry's file, the page says that it waits
// for it, and between the tries the window is drawn and takes its events, so
// that it does not hang for the seconds of a wait (the install page's
// buttons, Esc and the close box do nothing while the run goes on).
static void pause_on_page(unsigned milliseconds)
{
    struct install_page *p = waiting_page;
    const char *shown = p->message->label();
    if (shown != p->waiting_text) {
        snprintf(p->waiting_text, sizeof p->waiting_text, "Waiting for another program to close %s...",
                 shown ? shown : "");
        p->message->label(p->waiting_text);
        p->message->redraw();
    }
    Fl::check();
    system_pause(milliseconds);
}

// The entry's line, as the unattended install prints it, into the log.
static void log_entry(struct run_log *log, int index, const struct entry_plan *plan)
{
    if (!log)
        return;
    char line[3 * MAX_PATH_BYTES];
    entry_line(line, sizeof line, index, plan, DONE);
    log_text(log, line);
    log_text(log, "\n");
}

/* ---- Public operations ---- */

Fl_Group *build_install_page(struct wizard *w)
{
    struct install_page *p = &w->install;
    p->group = new Fl_Group(0, 0, 500, 360);
    make_header(w, "Copy Files To Arduino Folder", "Click install to begin");

    make_bottom_separator();
    // Measured for its longest text, so the box keeps that width.
    p->status_line = make_label(64, 80, FL_HELVETICA, 16, 0, "Files to be installed:............");
    p->status_line->label("Click Install to begin");
    p->progress = new Fl_Progress(64, 105, 372, 25);
    p->progress->minimum(0);
    p->progress->maximum((float)PAYLOAD_COUNT);
    p->progress->value(0);
    p->message = new Fl_Box(64, 136, 372, 160, "");
    p->message->box(FL_NO_BOX);
    p->message->labelfont(FL_HELVETICA);
    p->message->labelsize(12);
    p->message->align(wrap_align);
    p->back = make_nav_button(w, 160, "Back", on_back);
    p->install = make_forward_button(w, 260, "Install", on_install);
    p->cancel = make_nav_button(w, 390, "Cancel", on_quit);
    // The advice can be longer than the message box holds; it takes the
    // box's place, wrapped at its edge, with a scroll bar when it needs one.
    p->advice = new Fl_Text_Display(64, 136, 372, 160);
    p->advice->buffer(new Fl_Text_Buffer());
    p->advice->box(FL_FLAT_BOX);
    p->advice->color(FL_BACKGROUND_COLOR);
    p->advice->textfont(FL_HELVETICA);
    p->advice->textsize(12);
    p->advice->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    p->advice->hide();

    p->group->end();
    return p->group;
}

void on_install(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct install_page *p = &w->install;
    p->install->deactivate();
    p->back->deactivate();
    p->cancel->deactivate();
    p->position = 0;
    p->counts = {};
    p->antivirus = false;
    p->progress->value(0);
    p->progress->redraw();
    p->status_line->label("Files to be installed:");
    // The install goes into the very folder that the folder page recognised,
    // held open since; one that has taken its name since is not it.
    const char *folder = w->folder.arduino_folder;
    struct root *root = w->inputs.root;
    if (!root || !root_is_at(root, folder)) {
        set_failure_message("\"%s\" is no longer the folder whose Arduino release was recognised, so nothing was "
                            "written to it. Run the installer again and select the folder.",
                            folder);
        Fl::add_timeout(0.1, install_failed, w);
        return;
    }
    // Another run that works in the folder now is left to finish.
    if (root_lock(root) == ROOT_BUSY) {
        set_failure_message("Another run of the installer is working in \"%s\" now, so nothing was written to it. "
                            "Run the installer again once that one has ended.",
                            folder);
        Fl::add_timeout(0.1, install_failed, w);
        return;
    }
    // A path that cannot be written, or leads outside, stops the run before
    // its first entry, not halfway with the archive patched and no board
    // list; and nothing is replaced before its original is kept.
    if (check_install_paths(&w->inputs) < 0 || check_install_destinations(&w->inputs) < 0 ||
        keep_originals(&w->inputs) < 0) {
        Fl::add_timeout(0.1, install_failed, w);
        return;
    }
    waiting_page = p;
    if (in_use_pause != pause_on_page) {
        system_pause = in_use_pause;
        in_use_pause = pause_on_page;
    }
    p->running = true;
    pace_start(&p->pace, install_clock(), PAYLOAD_COUNT);
    Fl::add_timeout(first_pause, install_step, w);
}

// The entries whose moment has come (install/install_pace.h), then the page
// redraws with the last one's name and the bar before the next step.
void install_step(void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct install_page *p = &w->install;
    int entries = pace_step_entries(&p->pace, install_clock(), p->position);
    bool failed = false;
    for (int i = 0; i < entries && !failed && p->position < PAYLOAD_COUNT; i++) {
        // The catalogue's names are static, so the label may point into them.
        const char *name = payload_names[p->position];
        const char *slash = strrchr(name, '/');
        p->message->label(slash ? slash + 1 : name);
        struct entry_plan plan;
        if (install_entry(&w->inputs, p->position, &plan) < 0) {
            failed = true;
            p->antivirus = plan.antivirus;
        } else {
            log_entry(w->log, p->position, &plan);
            p->counts.of[plan.action]++;
            p->position++;
        }
    }
    p->progress->value((float)p->position);
    p->progress->redraw();
    if (failed) {
        Fl::add_timeout(0.1, install_failed, w);
        return;
    }
    double pause = pace_next_pause(&p->pace, install_clock(), p->position);
    if (p->position >= PAYLOAD_COUNT)
        Fl::add_timeout(pause, install_finished, w);
    else
        Fl::add_timeout(pause, install_step, w);
}

void install_finished(void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct install_page *p = &w->install;
    p->running = false;
    if (w->log) {
        char line[MAX_PATH_BYTES + 200];
        installed_text(line, sizeof line, w->folder.arduino_folder, &p->counts);
        log_text(w->log, line);
        log_text(w->log, "\n");
    }
    close_install_folder(&w->inputs);
    w->pages->next();
    p->progress->value(0);
    p->progress->redraw();
}

void install_failed(void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct install_page *p = &w->install;
    p->running = false;
    close_install_folder(&w->inputs);
    p->cancel->activate();
    p->status_line->label("ERROR !!!");
    const char *advice = failure_advice(p->antivirus);
    log_text(w->log, "ERROR !!!\n");
    log_text(w->log, advice);
    // The advice can be longer than the message box holds: it takes the box's
    // place, wrapped at its edge, with a scroll bar when it needs one.
    p->advice->buffer()->text(advice);
    p->message->label("");
    p->message->hide();
    p->advice->scroll(0, 0);
    p->advice->show();
}
