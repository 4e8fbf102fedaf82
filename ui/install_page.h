// The install page and its run: the payload entries in timeouts paced by
// install/install_pace.h, the progress, and the failure advice
// (install/advice.h) in the page's place.
#ifndef ZW_UI_INSTALL_PAGE_H
#define ZW_UI_INSTALL_PAGE_H

#include "install/entry_lines.h"
#include "install/install_pace.h"

class Fl_Box;
class Fl_Button;
class Fl_Group;
class Fl_Progress;
class Fl_Text_Display;
class Fl_Widget;

struct install_page {
    Fl_Group *group;
    Fl_Box *status_line, *message;
    Fl_Progress *progress;
    Fl_Button *back, *install, *cancel;
    // Hidden until a failure: then the advice shows here, in the message box's place.
    Fl_Text_Display *advice;
    // From Install until the final page or the failure shows.
    bool running;
    // The index of the next entry to install, 0 to PAYLOAD_COUNT.
    int position;
    // What the run did with the entries installed so far, for the log's last line.
    struct entry_counts counts;
    // The anti-virus hint of the entry that failed, for the advice.
    bool antivirus;
    struct install_pace pace;
    // What the message box says while another program holds the entry's file.
    char waiting_text[320];
};

// The Install button and the run's timeouts; data is the wizard.
void on_install(Fl_Widget *widget, void *data);
void install_step(void *data);
void install_finished(void *data);
void install_failed(void *data);

#endif
