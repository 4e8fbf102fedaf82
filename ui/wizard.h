// The wizard window: its six pages, each a struct of its widgets (its header
// ui/*_page.h), the install's inputs that the folder, library and install
// pages share, and the native handle of the shown window. Every handler of
// the window gets the wizard as its data.
#ifndef ZW_UI_WIZARD_H
#define ZW_UI_WIZARD_H

#include <stdint.h>

#include "install/install_inputs.h"
#include "ui/driver_page.h"
#include "ui/folder_page.h"
#include "ui/install_page.h"
#include "ui/library_page.h"

class Fl_Button;
class Fl_Group;
class Fl_Image;
class Fl_Widget;
class Fl_Window;
class Fl_Wizard;
struct run_log;

enum { WIZARD_PAGES = 6 };

struct wizard {
    Fl_Window *window;
    // The wizard widget, whose children are the pages in order.
    Fl_Wizard *pages;
    Fl_Group *welcome_page;
    struct driver_page driver;
    struct folder_page folder;
    struct library_page library;
    struct install_page install;
    Fl_Group *final_page;
    // The forward button of each page by its place (Next, Install, Done),
    // which Enter presses where the focus is on no other button.
    Fl_Button *forward[WIZARD_PAGES];
    // The corner picture of every header; decoded once, after the welcome page.
    Fl_Image *corner_picture;
    // The folder page recognises into it, the library page ticks into it,
    // the install page installs from it.
    struct install_inputs inputs;
    // The native handle of the shown window (an HWND on Windows, an X window
    // id elsewhere); the parent of the driver update's dialogs.
    uintptr_t native_handle;
    // The log that the install appends its lines to (files/run_log.h), or NULL.
    struct run_log *log;
};

// Builds the window with its six pages and every widget, the install
// appending to log when it is not NULL; shows nothing. The wizard lives
// until the program ends.
struct wizard *build_wizard(struct run_log *log = NULL);
// Shows the built window with the command line and stores its native handle.
void show_wizard(struct wizard *w, int argc, char **argv);
// The whole window: builds and shows it with the command line (the install
// appending to log), and runs the toolkit's event loop until it ends; the
// program's exit status.
int run_wizard(int argc, char **argv, struct run_log *log);

// The handlers of the navigation row and of the window, data the wizard.
void on_quit(Fl_Widget *widget, void *data);
void on_back(Fl_Widget *widget, void *data);
void on_next(Fl_Widget *widget, void *data);
// The window's close box and Esc: the end of the program (status 0), except
// while the install runs, when they do nothing.
void on_close_window(Fl_Widget *widget, void *data);
// The toolkit's handler of keys that no widget took (Fl::add_handler): Tab
// and Shift+Tab go round the controls of the page on screen.
int on_unhandled_key(int event);
// The toolkit's dispatch of every event (Fl::event_dispatch): Enter presses
// the focused push button, or else the page's forward button while it is
// active; everything else goes on to the toolkit.
int on_event(int event, Fl_Window *window);
// Installs the two above for the keys of w's window (start-up does).
void take_wizard_keys(struct wizard *w);

#endif
