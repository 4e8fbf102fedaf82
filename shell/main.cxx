#include <FL/Fl.H>

#include "shell/command_line.h"
#include "shell/process_tuning.h"
#include "shell/wizard.h"

int main(int argc, char **argv)
{
    tune_process();
    // The unattended install and its options need no window.
    int status = run_command_line(argc, argv);
    if (status >= 0)
        return status;
    build_wizard();
    show_wizard(argc, argv);
    return Fl::run();
}
