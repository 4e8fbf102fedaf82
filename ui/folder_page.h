// The folder selection page: the browsed folder, the Arduino folder, and the
// page's operations and callbacks.
#ifndef ZW_UI_FOLDER_PAGE_H
#define ZW_UI_FOLDER_PAGE_H

#include "arduino/folder_paths.h"

class Fl_Widget;

void fill_path_choice(void);
void load_folder_browser(void);
void filter_folder_browser(void);
void on_folder_browser_click(Fl_Widget *widget, void *data);
void on_path_choice(Fl_Widget *widget, void *data);
// Activates the folder Next button exactly when the Arduino folder is recognised.
void update_next_button(void);

#endif
