// Start-up's page builders, each adding one page to the wizard being built.
#ifndef ZW_SHELL_PAGES_H
#define ZW_SHELL_PAGES_H

#include <FL/Enumerations.H>

class Fl_Button;
class Fl_Group;
class Fl_Image;
class Fl_Widget;

// The corner picture of every header; obtained once after the welcome page.
extern Fl_Image *corner_picture;

Fl_Group *build_welcome_page(void);
Fl_Group *build_driver_page(void);
Fl_Group *build_folder_page(void);
Fl_Group *build_library_page(void);
struct run_log;
// The install run logs its lines to log, when it is not NULL.
Fl_Group *build_install_page(struct run_log *log);
Fl_Group *build_final_page(void);

// Text that starts at the top left inside its box and wraps at its right edge.
const Fl_Align wrap_align = FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;

// Header band, title, subtitle, corner picture and separator of pages 2 to 6.
void make_header(const char *title, const char *subtitle);
void make_bottom_separator(void);
// One 90 by 26 button of the navigation row.
Fl_Button *make_nav_button(int x, const char *label);
// The page's forward button (Next, Install, Done), which Enter presses where
// the focus is on no other button.
Fl_Button *make_forward_button(int x, const char *label);
// The forward button of a page of the wizard; NULL for anything else.
Fl_Button *forward_button(Fl_Widget *page);

#endif
