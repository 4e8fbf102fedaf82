#include <FL/Fl.H>

#include "payload/message.h"
#include "payload/run_log.h"
#include "payload/text_out.h"
#include "shell/arguments.h"
#include "shell/command_line.h"
#include "shell/console.h"
#include "shell/process_tuning.h"
#include "shell/toolkit_messages.h"
#include "shell/wizard.h"

int main(int argc, char **argv)
{
    tune_process();
    // Our options and the toolkit's both read the arguments as written.
    if (!utf8_arguments(&argc, &argv)) {
        attach_parent_console();
        print_text(stderr, "zorvikware: %s\n", failure_message());
        return 2;
    }
    // The unattended install and its options need no window.
    struct run_log *log = NULL;
    int status = run_command_line(&argc, argv, &log);
    if (status >= 0)
        return status;
    route_toolkit_messages();
    build_wizard(log);
    show_wizard(argc, argv);
    status = Fl::run();
    close_run_log(log);
    return status;
}
