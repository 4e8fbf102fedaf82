// The console that the command-line options print to.
#ifndef ZW_CLI_CONSOLE_H
#define ZW_CLI_CONSOLE_H

// Windows starts a GUI program without a console: this joins the console of
// the program that started it (a command prompt), unless the output already
// goes to a file or pipe. Elsewhere the standard streams are there already.
void attach_parent_console(void);
// True when standard output is a terminal, where a progress line may redraw.
bool output_is_terminal(void);

#endif
