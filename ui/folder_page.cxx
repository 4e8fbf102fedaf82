// The folder page's widgets: the path choice, the folder browser and the
// folder Next button.
#include <stdio.h>
#include <string.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/filename.H>

#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "files/user_folders.h"
#include "ui/wizard.h"

static const char all_drives[] = "[All Drives]";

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

// The plain path of each item, which on_path_choice reads; every parent step
// removes at least one character, so a path of MAX_PATH_CHARS characters has
// at most that many items besides "[All Drives]".
static char item_paths[MAX_PATH_CHARS + 1][MAX_PATH_BYTES + 1];

void fill_path_choice(void)
{
    path_choice->clear();
    char work[MAX_PATH_BYTES + 1];
    snprintf(work, sizeof work, "%s", browsed_folder);
    for (int item = 0; item < (int)(sizeof item_paths / sizeof item_paths[0]); item++) {
        snprintf(item_paths[item], sizeof item_paths[item], "%s", work);
        if (work[0] == '\0') {
            path_choice->add(all_drives, 0, on_path_choice, item_paths[item], 0);
            break;
        }
        char label[2 * sizeof work];
        escape_menu_label(label, sizeof label, work);
        path_choice->add(label, 0, on_path_choice, item_paths[item], 0);
        parent_folder(work);
    }
    path_choice->value(0);
}

static void add_drive(const char *root, void *data)
{
    ((Fl_File_Browser *)data)->add(root);
}

void load_folder_browser(void)
{
    if (browsed_folder[0] == '\0') {
        folder_browser->clear();
        for_each_drive(add_drive, folder_browser);
    } else {
        folder_browser->load(browsed_folder, fl_casenumericsort);
    }
    filter_folder_browser();
}

void filter_folder_browser(void)
{
    int line = 1;
    while (line <= folder_browser->size()) {
        const char *text = folder_browser->text(line);
        bool hidden = text && (text[0] == '.' || text[0] == '$') && strcmp(text, "../") != 0 &&
                      strncmp(text, ".arduino-", 9) != 0;
        if (hidden)
            folder_browser->remove(line);  // the next entry moves up to this line
        else
            line++;
    }
}

void on_folder_browser_click(Fl_Widget *widget, void *data)
{
    int line = folder_browser->value();
    const char *text = line > 0 ? folder_browser->text(line) : NULL;
    if (!text)
        return;
    snprintf(arduino_folder, sizeof arduino_folder, "%s", browsed_folder);
    if (strcmp(text, "../") == 0)
        parent_folder(arduino_folder);
    else
        append_path(arduino_folder, sizeof arduino_folder, text);
    if (Fl::event_clicks() > 0) {
        Fl::event_clicks(-1);
        // A name that did not fit is not opened: the cut text is no folder.
        if (is_whole_folder(arduino_folder)) {
            snprintf(browsed_folder, sizeof browsed_folder, "%s", arduino_folder);
            load_folder_browser();
            folder_browser->redraw();
            fill_path_choice();
        }
    }
    update_next_button();
}

void on_path_choice(Fl_Widget *widget, void *data)
{
    const Fl_Menu_Item *item = path_choice->mvalue();
    const char *path = item ? (const char *)item->user_data() : NULL;
    if (!path)
        return;
    snprintf(browsed_folder, sizeof browsed_folder, "%s", path);
    snprintf(arduino_folder, sizeof arduino_folder, "%s", browsed_folder);
    load_folder_browser();
    update_next_button();
}

void update_next_button(void)
{
    bool recognised = recognise_and_keep_folder(arduino_folder);
    if (recognised && is_whole_folder(arduino_folder))
        folder_next_button->activate();
    else
        folder_next_button->deactivate();
}
