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

void make_header(struct wizard *w, const char *title, const char *subtitle)
{
    Fl_Box *band = new Fl_Box(0, 0, 400, 60);
    band->box(FL_FLAT_BOX);
    band->color(FL_WHITE);
    make_label(10, 6, FL_HELVETICA_BOLD, 16, 0, title);
    make_label(16, 32, FL_HELVETICA, 16, 0, subtitle);
    Fl_Box *corner = new Fl_Box(400, 0, 100, 60);
    corner->box(FL_FLAT_BOX);
    if (w->corner_picture)
        corner->image(w->corner_picture);
    Fl_Box *separator = new Fl_Box(0, 60, 500, 2);
    separator->box(FL_THIN_DOWN_BOX);
}

void make_bottom_separator(void)
{
    Fl_Box *separator = new Fl_Box(4, 312, 492, 2);
    separator->box(FL_THIN_DOWN_BOX);
}

Fl_Button *make_nav_button(struct wizard *w, int x, const char *label, void (*cb)(Fl_Widget *, void *))
{
    Fl_Button *button = new Fl_Button(x, 323, 90, 26, label);
    if (cb)
        button->callback(cb, w);
    return button;
}

// Not a shortcut: the toolkit would give Enter to it before the focused button.
Fl_Button *make_forward_button(struct wizard *w, int x, const char *label, void (*cb)(Fl_Widget *, void *))
{
    Fl_Button *button = make_nav_button(w, x, label, cb);
    int page = w->pages ? w->pages->find(Fl_Group::current()) : -1;
    if (page >= 0 && page < WIZARD_PAGES)
        w->forward[page] = button;
    return button;
}

Fl_Button *forward_button(struct wizard *w, Fl_Widget *page)
{
    int at = w->pages ? w->pages->find(page) : -1;
    if (at < 0 || at >= WIZARD_PAGES)
        return NULL;
    Fl_Button *button = w->forward[at];
    return button && button->parent() == page ? button : NULL;
}
