// The library page: the optional libraries with their ticks, and the current
// library's name, picture and description.
#ifndef ZW_UI_LIBRARY_PAGE_H
#define ZW_UI_LIBRARY_PAGE_H

#include <FL/Fl_Check_Browser.H>

class Fl_Widget;

// The library list: the toolkit's check browser, which the keyboard reaches
// too. Tab and the arrow keys give it the focus (framed around the current
// line, or around the list while no line is current), Up and Down move the
// current line and Space ticks or unticks it; each change runs the list's
// callback, as a click does.
class library_browser : public Fl_Check_Browser {
public:
    library_browser(int x, int y, int w, int h);

protected:
    int handle(int event) override;
    void draw() override;

private:
    void make_current(void *item);
    void *first_line(void) const;
    int line_of(void *item) const;
};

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
