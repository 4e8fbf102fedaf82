// Start-up: builds the whole window before anything is shown.
#include "ui/wizard.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <FL/x.H>

#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/png_image.h"
#include "ui/toolkit_messages.h"
#include "ui/window_icon.h"

struct wizard *build_wizard(struct run_log *log)
{
    // Zeros throughout: no widget yet, no folder held, no library ticked.
    struct wizard *w = new wizard();
    w->log = log;
    w->window = new Fl_Window(500, 360, "Zorvikware 0.99 Installer");
    w->pages = new Fl_Wizard(0, 0, 500, 360);

    w->welcome_page = build_welcome_page(w);
    // Decoded once; every header's corner box shows the same picture.
    w->corner_picture = new png_image(find_payload_entry("zorvik_icon.png"));
    build_driver_page(w);
    build_folder_page(w);
    build_library_page(w);
    build_install_page(w);
    w->final_page = build_final_page(w);

    w->pages->end();
    w->window->end();
    // No resizable child: the window keeps its size.
    w->window->resizable(NULL);
    w->window->callback(on_close_window, w);
    take_wizard_keys(w);
    return w;
}

void show_wizard(struct wizard *w, int argc, char **argv)
{
    set_window_icon(w->window);
    w->window->show(argc, argv);
    show_window_icons(w->window);
    w->native_handle = (uintptr_t)fl_xid(w->window);
}

int run_wizard(int argc, char **argv, struct run_log *log)
{
    route_toolkit_messages();
    struct wizard *w = build_wizard(log);
    show_wizard(w, argc, argv);
    return Fl::run();
}
