// The library page: the optional libraries with their ticks, which the
// wizard's install inputs take, and the current library's name, picture and
// description.
#ifndef ZW_UI_LIBRARY_PAGE_H
#define ZW_UI_LIBRARY_PAGE_H

class Fl_Box;
class Fl_Group;
class Fl_Round_Button;
class Fl_Widget;
class library_browser;
class png_image;
struct wizard;

enum { MAX_LIBRARY_NAME = 255, MAX_DESCRIPTION = 1023 };

struct library_page {
    Fl_Group *group;
    library_browser *list;
    Fl_Round_Button *all, *none;
    Fl_Box *name, *picture, *spacer, *description;
    // The picture box's current picture, owned here and replaced on every change.
    png_image *shown_picture;
    char description_text[MAX_DESCRIPTION + 1];
};

// Line number (from 1) of the library called name, or 0.
int library_line(struct wizard *w, const char *name);
// Shows name, picture and description of the line with zero-based index.
void show_library_details(struct wizard *w, int index);

// The page's widgets, data the wizard.
void on_library_list_change(Fl_Widget *widget, void *data);
void on_all_libraries(Fl_Widget *widget, void *data);
void on_no_libraries(Fl_Widget *widget, void *data);

#endif
