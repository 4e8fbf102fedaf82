// The driver page: shows what the driver steps (driver_steps.h) found and
// did, and offers the install, the skip and the update of matching devices.
#ifndef ZW_UI_DRIVER_PAGE_H
#define ZW_UI_DRIVER_PAGE_H

class Fl_Widget;

// A one-shot timeout set whenever the page is entered; data is ignored.
void driver_check(void *data);
void on_install_driver(Fl_Widget *widget, void *data);
void on_skip_driver(Fl_Widget *widget, void *data);
void on_update_driver(Fl_Widget *widget, void *data);

#endif
