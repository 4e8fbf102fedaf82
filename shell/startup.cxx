// Start-up: builds the whole window before anything is shown.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <FL/x.H>

#include "payload/catalogue.h"
#include "shell/png_image.h"
#include "shell/pages.h"
#include "shell/window_icon.h"
#include "shell/wizard.h"

// Defines the global widget pointers through which the page operations reach the window, then
// builds and shows that window. The pointers are NULL until build_wizard has run, and it runs the
// page builders in the order in which the wizard steps through its children. show_wizard needs the
// window that build_wizard made, so it comes second. It alone stores main_window_handle, because a
// window has a native handle only once it is shown.
Fl_Window *wizard_window = NULL;
Fl_Wizard *wizard = NULL;
Fl_Group *welcome_page = NULL;
Fl_Group *folder_page = NULL;
Fl_Group *library_page = NULL;

Fl_Box *status_box = NULL;
Fl_Button *driver_back_button = NULL;
Fl_Button *driver_cancel_button = NULL;
Fl_Button *driver_next_button = NULL;
Fl_Button *skip_driver_button = NULL;
Fl_Button *update_driver_button = NULL;

Fl_Choice *path_choice = NULL;
Fl_File_Browser *folder_browser = NULL;
Fl_Button *folder_next_button = NULL;

Fl_Check_Browser *library_list = NULL;
Fl_Round_Button *all_button = NULL;
Fl_Round_Button *none_button = NULL;
Fl_Box *name_box = NULL;
Fl_Box *picture_box = NULL;
Fl_Box *spacer_box = NULL;
Fl_Box *description_box = NULL;

Fl_Box *status_line = NULL;
Fl_Box *message_box = NULL;
Fl_Progress *progress_bar = NULL;
Fl_Button *install_back_button = NULL;
Fl_Button *install_button = NULL;
Fl_Button *install_cancel_button = NULL;
Fl_Text_Display *advice_display = NULL;

uintptr_t main_window_handle = 0;

void build_wizard(struct run_log *log)
{
    wizard_window = new Fl_Window(500, 360, "Zorvikware 0.99 Installer");
    wizard = new Fl_Wizard(0, 0, 500, 360);

    welcome_page = build_welcome_page();
    // Decoded once; every header's corner box shows the same picture.
    corner_picture = new png_image(find_payload_entry("zorvik_icon.png"));
    build_driver_page();
    folder_page = build_folder_page();
    library_page = build_library_page();
    build_install_page(log);
    build_final_page();

    // FLTK adds each new widget to the current group, so the groups are closed in the reverse of
    // the order they were opened: first the wizard, then the window around it.
    wizard->end();
    wizard_window->end();
    // No resizable child: the window keeps its size.
    wizard_window->resizable(NULL);
    wizard_window->callback(on_close_window);
    Fl::add_handler(on_unhandled_key);
    Fl::event_dispatch(on_event);
}

void show_wizard(int argc, char **argv)
{
    set_window_icon(wizard_window);
    wizard_window->show(argc, argv);
    show_window_icons(wizard_window);
    main_window_handle = (uintptr_t)fl_xid(wizard_window);
}
