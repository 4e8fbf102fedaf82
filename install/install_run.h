// The install run: one payload entry per timeout, progress and failure advice.
#ifndef ZW_INSTALL_INSTALL_RUN_H
#define ZW_INSTALL_INSTALL_RUN_H

class Fl_Widget;

// The index of the next entry to install, 0 to PAYLOAD_COUNT.
extern int install_position;

void on_install(Fl_Widget *widget, void *data);
void install_step(void *data);
void install_finished(void *data);
void install_failed(void *data);
// The advice shown after a failure, built from the message buffer.
const char *failure_advice(void);

#endif
