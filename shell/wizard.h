// The wizard window and the widget handles that start-up stores for the
// pages' operations.
#ifndef ZW_SHELL_WIZARD_H
#define ZW_SHELL_WIZARD_H

#include <stdint.h>

class Fl_Box;
class Fl_Button;
class Fl_Check_Browser;
class Fl_Choice;
class Fl_File_Browser;
class Fl_Group;
class Fl_Progress;
class Fl_Round_Button;
class Fl_Text_Display;
class Fl_Widget;
class Fl_Window;
class Fl_Wizard;

extern Fl_Window *wizard_window;
extern Fl_Wizard *wizard;
extern Fl_Group *welcome_page;
extern Fl_Group *folder_page;
extern Fl_Group *library_page;

// driver page
extern Fl_Box *status_box;
extern Fl_Button *driver_back_button;
extern Fl_Button *driver_cancel_button;
extern Fl_Button *driver_next_button;
extern Fl_Button *skip_driver_button;
extern Fl_Button *update_driver_button;

// folder page
extern Fl_Choice *path_choice;
extern Fl_File_Browser *folder_browser;
extern Fl_Button *folder_next_button;

// library page
extern Fl_Check_Browser *library_list;
extern Fl_Round_Button *all_button;
extern Fl_Round_Button *none_button;
extern Fl_Box *name_box;
extern Fl_Box *picture_box;
extern Fl_Box *spacer_box;
extern Fl_Box *description_box;

// install page
extern Fl_Box *status_line;
extern Fl_Box *message_box;
extern Fl_Progress *progress_bar;
extern Fl_Button *install_back_button;
extern Fl_Button *install_button;
extern Fl_Button *install_cancel_button;
// Hidden until a failure: then the advice shows here, in the message box's place.
extern Fl_Text_Display *advice_display;

// The native handle of the shown window (an HWND on Windows, an X window id
// elsewhere); the parent of the driver update's dialogs.
extern uintptr_t main_window_handle;

struct run_log;

// Builds the window with its six pages and every widget; shows nothing. The
// install appends its lines to log (payload/run_log.h) when it is not NULL.
void build_wizard(struct run_log *log = NULL);
// Shows the built window with the command line and stores its native handle.
void show_wizard(int argc, char **argv);

// A borderless label sized to its text, added to the group being built.
Fl_Box *make_label(int x, int y, int font, int size, int centred, const char *text);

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

#endif
