#include <FL/Fl.H>

#include "shell/process_tuning.h"
#include "shell/wizard.h"

int main(int argc, char **argv)
{
    tune_process();
    build_wizard();
    show_wizard(argc, argv);
    return Fl::run();
}
