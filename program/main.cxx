#include "base/message.h"
#include "base/text_out.h"
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "files/run_log.h"
#include "program/process_tuning.h"
#include "ui/wizard.h"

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
    status = run_wizard(argc, argv, log);
    close_run_log(log);
    return status;
}
