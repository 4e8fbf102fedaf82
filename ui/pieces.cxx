// Pieces that several pages share: labels, the header, the bottom separator
// and the navigation row.
#include <math.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Wizard.H>
#include <FL/fl_draw.H>

#include "ui/pages.h"
#include "ui/wizard.h"

Fl_Image *corner_picture = NULL;

Fl_Box *make_label(int x, int y, int font, int size, int centred, const char *text)
{
    fl_font(font, size);
    double w = fl_width(text);
    int left = centred == 1 ? x - (int)ceil(w / 2) : x;
    Fl_Box *box = new Fl_Box(left, y, (int)ceil(w) + 1, fl_height() + fl_descent());
    box->box(FL_NO_BOX);
    box->labelfont(font);
    box->labelsize(size);
    box->label(text);
    if (centred != 1)
        box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    return box;
}

void make_header(const char *title, const char *subtitle)
{
    Fl_Box *band = new Fl_Box(0, 0, 400, 60);
    band->box(FL_FLAT_BOX);
    band->color(FL_WHITE);
    make_label(10, 6, FL_HELVETICA_BOLD, 16, 0, title);
    make_label(16, 32, FL_HELVETICA, 16, 0, subtitle);
    Fl_Box *corner = new Fl_Box(400, 0, 100, 60);
    corner->box(FL_FLAT_BOX);
    if (corner_picture)
        corner->image(corner_picture);
    Fl_Box *separator = new Fl_Box(0, 60, 500, 2);
    separator->box(FL_THIN_DOWN_BOX);
}

void make_bottom_separator(void)
{
    Fl_Box *separator = new Fl_Box(4, 312, 492, 2);
    separator->box(FL_THIN_DOWN_BOX);
}

Fl_Button *make_nav_button(int x, const char *label)
{
    return new Fl_Button(x, 323, 90, 26, label);
}

// The forward button of each page, by the page's place in the wizard. Not a
// shortcut: the toolkit would give Enter to it before the focused button.
static Fl_Button *forward_buttons[6];

Fl_Button *make_forward_button(int x, const char *label)
{
    Fl_Button *button = make_nav_button(x, label);
    int page = wizard ? wizard->find(Fl_Group::current()) : -1;
    if (page >= 0 && page < (int)(sizeof forward_buttons / sizeof forward_buttons[0]))
        forward_buttons[page] = button;
    return button;
}

Fl_Button *forward_button(Fl_Widget *page)
{
    int at = wizard ? wizard->find(page) : -1;
    if (at < 0 || at >= (int)(sizeof forward_buttons / sizeof forward_buttons[0]))
        return NULL;
    Fl_Button *button = forward_buttons[at];
    return button && button->parent() == page ? button : NULL;
}
