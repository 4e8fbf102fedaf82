// The library page: the optional libraries with their ticks, and the current
// library's name, picture and description.
#ifndef ZW_INSTALL_LIBRARY_PAGE_H
#define ZW_INSTALL_LIBRARY_PAGE_H

class Fl_Widget;

// Lists every optional library folder of the catalogue once, unticked. The
// page's handlers keep the library selection equal to the ticks.
void fill_library_list(void);
// Line number (from 1) of the library called name, or 0.
int library_line(const char *name);
// Shows name, picture and description of the line with zero-based index.
void show_library_details(int index);

void on_library_list_change(Fl_Widget *widget, void *data);
void on_all_libraries(Fl_Widget *widget, void *data);
void on_no_libraries(Fl_Widget *widget, void *data);

#endif
