// The library page: which optional libraries the install takes along.
#include "ui/library_page.h"

#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>

#include "install/library_selection.h"
#include "payload/catalogue.h"
#include "ui/library_browser.h"
#include "ui/pages.h"
#include "ui/png_image.h"
#include "ui/wizard.h"

/* ---- Local operations ---- */

// The ticks as they stand become the selection that the install reads.
static void select_ticked_libraries(struct wizard *w)
{
    library_browser *list = w->library.list;
    int count = list->nitems();
    for (int line = 1; line <= count; line++)
        select_library(&w->inputs.libraries, list->text(line), list->checked(line) != 0);
}

// Lists every optional library folder of the catalogue once, unticked. The
// page's handlers keep the library selection equal to the ticks.
static void fill_library_list(struct wizard *w)
{
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        char name[MAX_LIBRARY_NAME + 1];
        if (optional_library_name(payload_names[i], name) > 0 && library_line(w, name) == 0)
            w->library.list->add(name, 0);
    }
    select_ticked_libraries(w);
}

static Fl_Box *make_detail_box(int x, int y, int w, int h)
{
    Fl_Box *box = new Fl_Box(x, y, w, h);
    box->box(FL_NO_BOX);
    return box;
}

/* ---- Public operations ---- */

Fl_Group *build_library_page(struct wizard *w)
{
    struct library_page *p = &w->library;
    Fl_Group *group = new Fl_Group(0, 0, 500, 360);
    make_header(w, "Libraries to Install", "Choose additional libraries install");

    p->list = new library_browser(16, 100, 200, 180);
    p->list->when(FL_WHEN_CHANGED);
    fill_library_list(w);
    p->list->callback(on_library_list_change, w);
    p->all = new Fl_Round_Button(36, 74, 70, 16, "All");
    p->all->callback(on_all_libraries, w);
    p->none = new Fl_Round_Button(120, 74, 90, 16, "None");
    p->none->callback(on_no_libraries, w);
    p->name = make_detail_box(236, 72, 244, 20);
    p->name->labelsize(16);
    p->picture = make_detail_box(236, 100, 244, 64);
    p->spacer = make_detail_box(236, 164, 244, 8);
    p->description = make_detail_box(236, 172, 244, 120);
    p->description->align(wrap_align);
    show_library_details(w, 0);
    make_bottom_separator();
    make_nav_button(w, 160, "Back", on_back);
    make_nav_button(w, 390, "Cancel", on_quit);
    make_forward_button(w, 260, "Next", on_next);

    group->end();
    p->group = group;
    return group;
}

int library_line(struct wizard *w, const char *name)
{
    library_browser *list = w->library.list;
    if (!list)
        return 0;
    int count = list->nitems();
    for (int line = 1; line <= count; line++) {
        const char *text = list->text(line);
        if (text && strcmp(text, name) == 0)
            return line;
    }
    return 0;
}

void show_library_details(struct wizard *w, int index)
{
    struct library_page *p = &w->library;
    if (!p->list)
        return;
    int count = p->list->nitems();
    if (index > count)
        return;
    const char *name = "";
    if (index >= 0 && index < count && p->list->text(index + 1))
        name = p->list->text(index + 1);

    int picture_entry = -1, description_entry = -1;
    if (name[0]) {
        char entry[sizeof optional_library_prefix + MAX_LIBRARY_NAME + 4];
        snprintf(entry, sizeof entry, "%s%s.png", optional_library_prefix, name);
        picture_entry = find_payload_entry(entry);
        snprintf(entry, sizeof entry, "%s%s.txt", optional_library_prefix, name);
        description_entry = find_payload_entry(entry);
    }

    p->name->label(name);

    png_image *picture = new png_image(picture_entry);
    p->picture->image(picture);
    delete p->shown_picture;
    p->shown_picture = picture;
    int height = picture->h();
    // A picture taller than the column leaves the description no room, not a
    // negative height.
    int description_height = height < 170 ? 170 - height : 0;
    p->picture->resize(236, 100, 244, height);
    p->spacer->resize(236, 100 + height, 244, 12);
    p->description->resize(236, 112 + height, 244, description_height);
    // At start-up the page is still being built and nothing is shown yet.
    if (p->group)
        p->group->redraw();

    size_t length = 0;
    if (description_entry >= 0) {
        uint32_t size = payload_sizes[description_entry];
        length = size < (uint32_t)MAX_DESCRIPTION ? size : (size_t)MAX_DESCRIPTION;
        memcpy(p->description_text, payload_data[description_entry], length);
    }
    p->description_text[length] = '\0';
    p->description->label(p->description_text);
}

/* ---- The list for the keyboard ---- */

library_browser::library_browser(int x, int y, int w, int h) : Fl_Check_Browser(x, y, w, h) {}

namespace {
// The browser's walk through its lines is protected in Fl_Browser_; a member
// pointer named through a class of our own reaches it.
struct line_walk : Fl_Browser_ {
    static void *first(const Fl_Browser_ *list) { return (list->*&line_walk::item_first)(); }
};
} // namespace

void *library_browser::first_line(void) const
{
    return line_walk::first(this);
}

int library_browser::line_of(void *item) const
{
    int line = 0;
    for (cb_item *at = (cb_item *)item; at; at = at->prev)
        line++;
    return line;
}

// Tab, Shift+Tab or an arrow key moves the focus now.
static bool moved_by_key(void)
{
    int key = Fl::event_key();
    return (Fl::event() == FL_KEYBOARD || Fl::event() == FL_SHORTCUT) &&
           (key == FL_Tab || key == FL_Up || key == FL_Down || key == FL_Left || key == FL_Right);
}

// Selecting a line of a check browser also flips its tick; this keeps the tick.
void library_browser::make_current(void *item)
{
    int line = line_of(item);
    int was = checked(line);
    select(item, 1, 0);
    checked(line, was);
    set_changed();
    do_callback();
}

int library_browser::handle(int event)
{
    cb_item *current = (cb_item *)selection();
    switch (event) {
    case FL_FOCUS:
        // Only a key brings the focus here. Where the toolkit hands it on by
        // itself, as to a page's first control when the page is shown, it
        // goes past the list, so the page shows what it showed before.
        if (!Fl::visible_focus() || !moved_by_key())
            return 0;
        redraw();
        return 1;
    case FL_UNFOCUS:
        redraw();
        return 1;
    case FL_KEYBOARD: {
        if (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META))
            break;
        int key = Fl::event_key();
        if (key != FL_Down && key != FL_Up && key != ' ')
            break;
        // With no current line, each of them starts on the first.
        cb_item *to = current;
        if (!current)
            to = (cb_item *)first_line();
        else if (key == FL_Down)
            to = current->next;
        else if (key == FL_Up)
            to = current->prev;
        if (to && to != current)
            make_current(to);
        if (to && key == ' ') {
            int line = line_of(to);
            checked(line, !checked(line));
            set_changed();
            do_callback();
        }
        return 1;
    }
    }
    return Fl_Check_Browser::handle(event);
}

// The toolkit frames the current line of the focused list; with none, the
// list itself, so that the focus shows.
void library_browser::draw()
{
    Fl_Check_Browser::draw();
    if (Fl::focus() == this && !selection() && Fl::visible_focus()) {
        int lines_x, lines_y, lines_w, lines_h;
        bbox(lines_x, lines_y, lines_w, lines_h);
        draw_focus(FL_NO_BOX, lines_x, lines_y, lines_w, lines_h);
    }
}

/* ---- Callbacks ---- */

void on_library_list_change(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct library_page *p = &w->library;
    select_ticked_libraries(w);
    int ticked = p->list->nchecked();
    int total = p->list->nitems();
    p->none->value(ticked == 0 ? 1 : 0);
    p->all->value(ticked == total && ticked > 0 ? 1 : 0);
    show_library_details(w, p->list->value() - 1);
}

void on_all_libraries(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    if (!w->library.all->value())
        return;
    w->library.none->value(0);
    w->library.list->check_all();
    select_ticked_libraries(w);
}

void on_no_libraries(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    if (!w->library.none->value())
        return;
    w->library.all->value(0);
    w->library.list->check_none();
    select_ticked_libraries(w);
}
