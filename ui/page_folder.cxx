#include <stdio.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>

#include "ui/folder_page.h"
#include "ui/pages.h"
#include "ui/wizard.h"

Fl_Group *build_folder_page(void)
{
    Fl_Group *page = new Fl_Group(0, 0, 500, 360);
    make_header("Select Arduino Folder", "Choose Arduino location to install Zorvikware");
    snprintf(browsed_folder, sizeof browsed_folder, "%s", default_arduino_folder());
    snprintf(arduino_folder, sizeof arduino_folder, "%s", browsed_folder);

    path_choice = new Fl_Choice(32, 75, 436, 30);
    // A choice of the item already shown must act too: it takes the browsed
    // folder back as the Arduino folder after a click in the list.
    path_choice->when(FL_WHEN_RELEASE_ALWAYS);
    fill_path_choice();
    folder_browser = new Fl_File_Browser(32, 112, 436, 186);
    folder_browser->type(FL_HOLD_BROWSER);
    folder_browser->filetype(Fl_File_Browser::DIRECTORIES);
    load_folder_browser();
    folder_browser->callback(on_folder_browser_click);
    make_bottom_separator();
    make_nav_button(160, "Back")->callback(on_back);
    make_nav_button(390, "Cancel")->callback(on_quit);
    folder_next_button = make_forward_button(260, "Next");
    folder_next_button->callback(on_next);
    update_next_button();

    page->end();
    return page;
}
