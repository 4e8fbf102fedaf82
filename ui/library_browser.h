// The library page's list: the toolkit's check browser, which the keyboard
// reaches too.
#ifndef ZW_UI_LIBRARY_BROWSER_H
#define ZW_UI_LIBRARY_BROWSER_H

#include <FL/Fl_Check_Browser.H>

// Tab and the arrow keys give it the focus (framed around the current line,
// or around the list while no line is current), Up and Down move the current
// line and Space ticks or unticks it; each change runs the list's callback,
// as a click does.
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

#endif
