// The driver page: shows what the driver steps (driver/driver_steps.h) found
// and did, and offers the install, the skip and the update of matching
// devices.
#ifndef ZW_UI_DRIVER_PAGE_H
#define ZW_UI_DRIVER_PAGE_H

#include "driver/driver_steps.h"

class Fl_Box;
class Fl_Button;
class Fl_Group;
class Fl_Widget;

struct driver_page {
    Fl_Group *group;
    Fl_Box *status;
    Fl_Button *back, *cancel, *next, *skip, *update;
    // The window's driver check and install, once per run.
    struct driver_state state;
};

// A one-shot timeout set whenever the page is entered; data is the wizard.
void driver_check(void *data);
// The page's buttons, data the wizard.
void on_install_driver(Fl_Widget *widget, void *data);
void on_skip_driver(Fl_Widget *widget, void *data);
void on_update_driver(Fl_Widget *widget, void *data);

#endif
