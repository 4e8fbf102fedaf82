// The start-up baseline: an empty toolkit window of the wizard's size.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

int main(int argc, char **argv)
{
    Fl_Window *window = new Fl_Window(500, 360, "Bare window");
    window->end();
    window->show(argc, argv);
    return Fl::run();
}
