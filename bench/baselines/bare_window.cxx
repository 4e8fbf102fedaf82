// The start-up baseline: an empty toolkit window of the wizard's size.
// --fonts measures the wizard's label texts first, as its start-up does;
// --pictures decodes the wizard's four pictures first.
#include <string.h>

#include <initializer_list>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "payload/catalogue.h"
#include "ui/png_image.h"

int main(int argc, char **argv)
{
    bool fonts = false, pictures = false;
    for (int i = 1; i < argc; i++) {
        fonts |= strcmp(argv[i], "--fonts") == 0;
        pictures |= strcmp(argv[i], "--pictures") == 0;
    }
    if (fonts) {
        const struct {
            int font, size;
        } faces[] = {{FL_HELVETICA_BOLD, 30}, {FL_HELVETICA, 12}, {FL_HELVETICA_BOLD, 16}, {FL_HELVETICA, 16},
                     {FL_HELVETICA, 14}};
        for (const auto &f : faces) {
            fl_font(f.font, f.size);
            fl_width("Zorvikware 0.99 Installer");
        }
    }
    if (pictures) {
        for (const char *name : {"screenshot.png", "zorvik_main.png", "zorvik_icon.png", "final.png"})
            new png_image(find_payload_entry(name));
    }
    Fl_Window *window = new Fl_Window(500, 360, "Bare window");
    window->end();
    char *no_arguments[] = {argv[0], NULL};
    window->show(1, no_arguments);
    return Fl::run();
}
