// Stepping between the pages, one at a time.
#include <stdlib.h>

#include <FL/Fl.H>
#include <FL/Fl_Wizard.H>

#include "driver/driver_page.h"
#include "shell/wizard.h"

void on_quit(Fl_Widget *widget, void *data)
{
    exit(0);
}

// Both ways into the driver page check the driver again, once the page is
// on screen.
void on_next(Fl_Widget *widget, void *data)
{
    if (wizard->value() == welcome_page)
        Fl::add_timeout(0.02, driver_check, NULL);
    wizard->next();
}

void on_back(Fl_Widget *widget, void *data)
{
    if (wizard->value() == folder_page)
        Fl::add_timeout(0.02, driver_check, NULL);
    wizard->prev();
}
