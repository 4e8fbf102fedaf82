// The driver page: the check whether the USB serial driver is installed, its
// install, the skip and the update of matching devices.
#ifndef ZW_DRIVER_DRIVER_PAGE_H
#define ZW_DRIVER_DRIVER_PAGE_H

class Fl_Widget;

// 0 at start, set to 1 once during a run.
extern int driver_scan_done;
extern int driver_installed;

// The page's texts, which the unattended install prints too.
extern const char driver_installed_text[];
extern const char driver_administrator_text[];

// The check behind the page, once per run: writes the driver INF copies and
// sets driver_installed when the system already holds every one.
void scan_driver(void);
// Why the INF copies could not be written, or NULL when they were.
const char *driver_unprepared_text(void);
// Copies the INF copies not yet installed into the system store and updates
// their devices; 0, or -1 and the install failure text.
int install_driver(void);
// Updates the devices of the installed driver; the text that tells how many.
const char *update_driver(void);

// A one-shot timeout set whenever the page is entered; data is ignored.
void driver_check(void *data);
void on_install_driver(Fl_Widget *widget, void *data);
void on_skip_driver(Fl_Widget *widget, void *data);
void on_update_driver(Fl_Widget *widget, void *data);

#endif
