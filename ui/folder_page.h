// The folder selection page: the browsed folder, the Arduino folder, the
// path choice above the folder browser, and the folder Next button, which
// comes alive on a recognised folder.
#ifndef ZW_UI_FOLDER_PAGE_H
#define ZW_UI_FOLDER_PAGE_H

#include "base/limits.h"

class Fl_Button;
class Fl_Choice;
class Fl_File_Browser;
class Fl_Group;
class Fl_Widget;
struct wizard;

struct folder_page {
    Fl_Group *group;
    Fl_Choice *path_choice;
    Fl_File_Browser *browser;
    Fl_Button *next;
    // Both folders hold at most MAX_PATH_CHARS characters, as the system counts them.
    // The folder whose sub-folders the browser lists: empty (all drives) or ending in "/".
    char browsed_folder[MAX_PATH_BYTES + 1];
    // The folder that recognition tests and the install writes into.
    char arduino_folder[MAX_PATH_BYTES + 1];
    // The plain path of each item of the path choice; every parent step
    // removes at least one character, so a path of MAX_PATH_CHARS characters
    // has at most that many items besides "[All Drives]".
    char item_paths[MAX_PATH_CHARS + 1][MAX_PATH_BYTES + 1];
};

void fill_path_choice(struct wizard *w);
void load_folder_browser(struct wizard *w);
// Activates the folder Next button exactly when the Arduino folder is
// recognised, recognising it into the wizard's install inputs.
void update_next_button(struct wizard *w);
// The folder browser's callback, data the wizard.
void on_folder_browser_click(Fl_Widget *widget, void *data);
// The path choice's items' callback: data the item's path, the choice's own
// data the wizard.
void on_path_choice(Fl_Widget *widget, void *data);

#endif
