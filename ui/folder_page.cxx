// The folder page: the path choice, the folder browser and the folder Next
// button.
#include "ui/folder_page.h"

#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/filename.H>

#include "arduino/folder_paths.h"
#include "files/user_folders.h"
#include "install/install_inputs.h"
#include "ui/pages.h"
#include "ui/wizard.h"

static const char all_drives[] = "[All Drives]";

/* ---- Local operations ---- */

// True when the folder text names a whole folder: empty or ending in "/".
// A text that append_path had to cut ends in part of a name instead.
static bool is_whole_folder(const char *folder)
{
    size_t length = strlen(folder);
    return length == 0 || folder[length - 1] == '/';
}

// The menu takes "/" as a submenu separator and gives "_" and the backslash
// meanings of their own, so each is written after a backslash. An "&" is
// doubled instead: the menu draws a single one as an underline under the next
// letter and would show "R&D" as "RD".
static void escape_menu_label(char *label, size_t capacity, const char *text)
{
    size_t length = 0;
    for (const char *p = text; *p && length + 2 < capacity; p++) {
        if (*p == '/' || *p == '_' || *p == '\\')
            label[length++] = '\\';
        else if (*p == '&')
            label[length++] = '&';
        label[length++] = *p;
    }
    label[length] = '\0';
}

static void add_drive(const char *root, void *data)
{
    ((Fl_File_Browser *)data)->add(root);
}

// Hidden folders are left out, the parent's "../" and the editor's own
// ".arduino-..." folders aside.
static void filter_folder_browser(Fl_File_Browser *browser)
{
    int line = 1;
    while (line <= browser->size()) {
        const char *text = browser->text(line);
        bool hidden = text && (text[0] == '.' || text[0] == '$') && strcmp(text, "../") != 0 &&
                      strncmp(text, ".arduino-", 9) != 0;
        if (hidden)
            browser->remove(line);  // the next entry moves up to this line
        else
            line++;
    }
}

/* ---- Public operations ---- */

Fl_Group *build_folder_page(struct wizard *w)
{
    struct folder_page *p = &w->folder;
    p->group = new Fl_Group(0, 0, 500, 360);
    make_header(w, "Select Arduino Folder", "Choose Arduino location to install Zorvikware");
    snprintf(p->browsed_folder, sizeof p->browsed_folder, "%s", default_arduino_folder());
    snprintf(p->arduino_folder, sizeof p->arduino_folder, "%s", p->browsed_folder);

    p->path_choice = new Fl_Choice(32, 75, 436, 30);
    // A choice of the item already shown must act too: it takes the browsed
    // folder back as the Arduino folder after a click in the list.
    p->path_choice->when(FL_WHEN_RELEASE_ALWAYS);
    p->path_choice->user_data(w);
    fill_path_choice(w);
    p->browser = new Fl_File_Browser(32, 112, 436, 186);
    p->browser->type(FL_HOLD_BROWSER);
    p->browser->filetype(Fl_File_Browser::DIRECTORIES);
    load_folder_browser(w);
    p->browser->callback(on_folder_browser_click, w);
    make_bottom_separator();
    make_nav_button(w, 160, "Back", on_back);
    make_nav_button(w, 390, "Cancel", on_quit);
    p->next = make_forward_button(w, 260, "Next", on_next);
    update_next_button(w);

    p->group->end();
    return p->group;
}

void fill_path_choice(struct wizard *w)
{
    struct folder_page *p = &w->folder;
    p->path_choice->clear();
    char work[MAX_PATH_BYTES + 1];
    snprintf(work, sizeof work, "%s", p->browsed_folder);
    for (int item = 0; item < (int)(sizeof p->item_paths / sizeof p->item_paths[0]); item++) {
        snprintf(p->item_paths[item], sizeof p->item_paths[item], "%s", work);
        if (work[0] == '\0') {
            p->path_choice->add(all_drives, 0, on_path_choice, p->item_paths[item], 0);
            break;
        }
        char label[2 * sizeof work];
        escape_menu_label(label, sizeof label, work);
        p->path_choice->add(label, 0, on_path_choice, p->item_paths[item], 0);
        parent_folder(work);
    }
    p->path_choice->value(0);
}

void load_folder_browser(struct wizard *w)
{
    struct folder_page *p = &w->folder;
    if (p->browsed_folder[0] == '\0') {
        p->browser->clear();
        for_each_drive(add_drive, p->browser);
    } else {
        p->browser->load(p->browsed_folder, fl_casenumericsort);
    }
    filter_folder_browser(p->browser);
}

void on_folder_browser_click(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)data;
    struct folder_page *p = &w->folder;
    int line = p->browser->value();
    const char *text = line > 0 ? p->browser->text(line) : NULL;
    if (!text)
        return;
    snprintf(p->arduino_folder, sizeof p->arduino_folder, "%s", p->browsed_folder);
    if (strcmp(text, "../") == 0)
        parent_folder(p->arduino_folder);
    else
        append_path(p->arduino_folder, sizeof p->arduino_folder, text);
    if (Fl::event_clicks() > 0) {
        Fl::event_clicks(-1);
        // A name that did not fit is not opened: the cut text is no folder.
        if (is_whole_folder(p->arduino_folder)) {
            snprintf(p->browsed_folder, sizeof p->browsed_folder, "%s", p->arduino_folder);
            load_folder_browser(w);
            p->browser->redraw();
            fill_path_choice(w);
        }
    }
    update_next_button(w);
}

// An item's data is its path; the choice's own is the wizard.
void on_path_choice(Fl_Widget *widget, void *data)
{
    struct wizard *w = (struct wizard *)widget->user_data();
    struct folder_page *p = &w->folder;
    const Fl_Menu_Item *item = p->path_choice->mvalue();
    const char *path = item ? (const char *)item->user_data() : NULL;
    if (!path)
        return;
    snprintf(p->browsed_folder, sizeof p->browsed_folder, "%s", path);
    snprintf(p->arduino_folder, sizeof p->arduino_folder, "%s", p->browsed_folder);
    load_folder_browser(w);
    update_next_button(w);
}

void update_next_button(struct wizard *w)
{
    struct folder_page *p = &w->folder;
    // The install goes into the very folder recognised here, held open since.
    bool recognised = open_install_folder(&w->inputs, p->arduino_folder, ROOT_TO_WRITE);
    if (recognised && is_whole_folder(p->arduino_folder))
        p->next->activate();
    else
        p->next->deactivate();
}
