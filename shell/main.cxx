#include <FL/Fl.H>

#include "shell/wizard.h"

int main(int argc, char **argv)
{
    build_wizard();
    show_wizard(argc, argv);
    return Fl::run();
}
