// bench_window_install <Arduino folder>/: the install through the window: the
// wizard shown on its install page for the folder, every optional library
// ticked, Install pressed, until the final page is drawn. Prints the seconds
// from the press to the final page less the pauses that the run schedules
// (0.01 s before the first step and 1/630 s after each of the 630): the work
// of the run through the window.
#include <stdio.h>
#include <time.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <FL/x.H>

#include "ui/folder_page.h"
#include "arduino/recognise.h"
#include "install/library_selection.h"
#include "payload/catalogue.h"
#include "program/process_tuning.h"
#include "ui/library_browser.h"
#include "ui/wizard.h"

static struct wizard *w = NULL;
static Fl_Widget *final_page = NULL;
static bool finished = false;

// After the run's last timeout: the final page is shown. The wait that
// follows returns at once instead of waiting for an event.
static void watch_for_final_page(void *data)
{
    if (!finished && w->pages->value() == final_page) {
        finished = true;
        Fl::add_timeout(0.0, [](void *) {});
    }
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_window_install <Arduino folder>/\n");
        return 2;
    }
    tune_process();
    w = build_wizard();
    char *no_arguments[] = {argv[0], NULL};
    show_wizard(w, 1, no_arguments);
    snprintf(w->folder.arduino_folder, sizeof w->folder.arduino_folder, "%s", argv[1]);
    if (!open_install_folder(&w->inputs, w->folder.arduino_folder, ROOT_TO_WRITE)) {
        fprintf(stderr, "bench_window_install: %s holds no supported Arduino release\n", argv[1]);
        return 1;
    }
    // Every library ticked, as the All button ticks them.
    w->library.list->check_all();
    select_all_libraries(&w->inputs.libraries);
    Fl_Widget *install_page = w->install.install->parent();
    final_page = w->pages->child(w->pages->children() - 1);
    w->pages->value(install_page);
    // The page on screen before the press, as a user sees it.
    for (int i = 0; i < 10; i++)
        Fl::wait(0.01);
    Fl::add_check(watch_for_final_page);
    double start = now();
    w->install.install->do_callback();
    while (!finished) {
        if (w->install.cancel->active()) {
            fprintf(stderr, "bench_window_install: the install failed: %s\n", w->install.message->label());
            return 1;
        }
        Fl::wait(1.0);
    }
    // The final page drawn.
    Fl::flush();
    double pauses = 0.01 + PAYLOAD_COUNT * (1.0 / PAYLOAD_COUNT);
    printf("%.6f\n", now() - start - pauses);
    // The toolkit keeps its display open to the end; closed, it leaks nothing.
    w->window->hide();
    fl_close_display();
    return 0;
}
