// Stepping between the pages, one at a time.
#include <stdlib.h>

#include <FL/Fl.H>
#include <FL/Fl_Wizard.H>

#include "shell/wizard.h"

void on_quit(Fl_Widget *widget, void *data)
{
    exit(0);
}

void on_next(Fl_Widget *widget, void *data)
{
    wizard->next();
}

void on_back(Fl_Widget *widget, void *data)
{
    wizard->prev();
}
