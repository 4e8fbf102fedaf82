// The install run on the install page: the payload entries in timeouts paced
// by install/install_pace.h, the progress, and the failure advice
// (install/advice.h) in the page's place.
#ifndef ZW_UI_INSTALL_PAGE_H
#define ZW_UI_INSTALL_PAGE_H

class Fl_Widget;

// The index of the next entry to install, 0 to PAYLOAD_COUNT.
extern int install_position;

// From Install until the final page or the failure shows.
bool install_running(void);

void on_install(Fl_Widget *widget, void *data);
void install_step(void *data);
void install_finished(void *data);
void install_failed(void *data);

#endif
