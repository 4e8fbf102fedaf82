// The driver page: the check whether the USB serial driver is installed, its
// install, the skip and the update of matching devices.
#ifndef ZW_DRIVER_DRIVER_PAGE_H
#define ZW_DRIVER_DRIVER_PAGE_H

class Fl_Widget;

// 0 at start, set to 1 once during a run.
extern int driver_scan_done;
extern int driver_installed;

// A one-shot timeout set whenever the page is entered; data is ignored.
void driver_check(void *data);
void on_install_driver(Fl_Widget *widget, void *data);
void on_skip_driver(Fl_Widget *widget, void *data);
void on_update_driver(Fl_Widget *widget, void *data);

#endif
