// What the page builders share: each page's builder, which adds the page to
// the wizard being built, and the pieces that several pages have.
#ifndef ZW_UI_PAGES_H
#define ZW_UI_PAGES_H

#include <FL/Enumerations.H>

class Fl_Box;
class Fl_Button;
class Fl_Group;
struct wizard;

Fl_Group *build_welcome_page(struct wizard *w);
Fl_Group *build_driver_page(struct wizard *w);
Fl_Group *build_folder_page(struct wizard *w);
Fl_Group *build_library_page(struct wizard *w);
Fl_Group *build_install_page(struct wizard *w);
Fl_Group *build_final_page(struct wizard *w);

// Text that starts at the top left inside its box and wraps at its right edge.
const Fl_Align wrap_align = FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;

// A borderless label sized to its text, added to the group being built.
Fl_Box *make_label(int x, int y, int font, int size, int centred, const char *text);
// Header band, title, subtitle, corner picture and separator of pages 2 to 6.
void make_header(struct wizard *w, const char *title, const char *subtitle);
void make_bottom_separator(void);
// One 90 by 26 button of the navigation row, its callback cb with the wizard.
Fl_Button *make_nav_button(struct wizard *w, int x, const char *label, void (*cb)(Fl_Widget *, void *));
// The page's forward button (Next, Install, Done), which Enter presses where
// the focus is on no other button.
Fl_Button *make_forward_button(struct wizard *w, int x, const char *label, void (*cb)(Fl_Widget *, void *));
// The forward button of a page of the wizard; NULL for anything else.
Fl_Button *forward_button(struct wizard *w, Fl_Widget *page);

#endif
