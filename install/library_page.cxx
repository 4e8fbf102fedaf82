// The library page: which optional libraries the install takes along.
#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>

#include "install/library_page.h"
#include "install/library_selection.h"
#include "install/rules.h"
#include "payload/catalogue.h"
#include "shell/png_image.h"
#include "shell/wizard.h"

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
