// The library page: which optional libraries the install takes along.
#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>

#include "ui/library_page.h"
#include "install/library_selection.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "ui/png_image.h"
#include "ui/wizard.h"

enum { MAX_LIBRARY_NAME = 255, MAX_DESCRIPTION = 1023 };

static const char libraries_prefix[] = "libraries/";

// The last library that library_line found: the install asks for every file
// of a library in turn, so this answers all but the first question.
static char cached_name[MAX_LIBRARY_NAME + 1];
static int cached_line = 0;

// The picture box's current picture, owned here and replaced on every change.
static png_image *library_picture = NULL;
static char description_text[MAX_DESCRIPTION + 1];

// The ticks as they stand become the selection that the install reads.
static void select_ticked_libraries(void)
{
    int count = library_list->nitems();
    for (int line = 1; line <= count; line++)
        select_library(library_list->text(line), library_list->checked(line) != 0);
}

void fill_library_list(void)
{
    cached_name[0] = '\0';
    cached_line = 0;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        char name[MAX_LIBRARY_NAME + 1];
        if (optional_library_name(payload_names[i], name) > 0 && library_line(name) == 0)
            library_list->add(name, 0);
    }
    select_ticked_libraries();
}

int library_line(const char *name)
{
    if (cached_line > 0 && strcmp(cached_name, name) == 0)
        return cached_line;
    if (!library_list)
        return 0;
    int count = library_list->nitems();
    for (int line = 1; line <= count; line++) {
        const char *text = library_list->text(line);
        if (text && strcmp(text, name) == 0) {
            snprintf(cached_name, sizeof cached_name, "%s", text);
            cached_line = line;
            return line;
        }
    }
    return 0;
}

void show_library_details(int index)
{
    if (!library_list)
        return;
    int count = library_list->nitems();
    if (index > count)
        return;
    const char *name = "";
    if (index >= 0 && index < count && library_list->text(index + 1))
        name = library_list->text(index + 1);

    int picture_entry = -1, description_entry = -1;
    if (name[0]) {
        char entry[sizeof libraries_prefix + MAX_LIBRARY_NAME + 4];
        snprintf(entry, sizeof entry, "%s%s.png", libraries_prefix, name);
        picture_entry = find_payload_entry(entry);
        snprintf(entry, sizeof entry, "%s%s.txt", libraries_prefix, name);
        description_entry = find_payload_entry(entry);
    }

    name_box->label(name);

    png_image *picture = new png_image(picture_entry);
    picture_box->image(picture);
    delete library_picture;
    library_picture = picture;
    int height = picture->h();
    // A picture taller than the column leaves the description no room, not a
    // negative height.
    int description_height = height < 170 ? 170 - height : 0;
    picture_box->resize(236, 100, 244, height);
    spacer_box->resize(236, 100 + height, 244, 12);
    description_box->resize(236, 112 + height, 244, description_height);
    // At start-up the page is still being built and nothing is shown yet.
    if (library_page)
        library_page->redraw();

    size_t length = 0;
    if (description_entry >= 0) {
        uint32_t size = payload_sizes[description_entry];
        length = size < (uint32_t)MAX_DESCRIPTION ? size : (size_t)MAX_DESCRIPTION;
        memcpy(description_text, payload_data[description_entry], length);
    }
    description_text[length] = '\0';
    description_box->label(description_text);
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
    select_ticked_libraries();
    int ticked = library_list->nchecked();
    int total = library_list->nitems();
    none_button->value(ticked == 0 ? 1 : 0);
    all_button->value(ticked == total && ticked > 0 ? 1 : 0);
    show_library_details(library_list->value() - 1);
}

void on_all_libraries(Fl_Widget *widget, void *data)
{
    if (!all_button->value())
        return;
    none_button->value(0);
    library_list->check_all();
    select_ticked_libraries();
}

void on_no_libraries(Fl_Widget *widget, void *data)
{
    if (!none_button->value())
        return;
    all_button->value(0);
    library_list->check_none();
    select_ticked_libraries();
}
