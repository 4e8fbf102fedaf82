// The program's arguments as its user wrote them, in the program's UTF-8.
#ifndef ZW_CLI_ARGUMENTS_H
#define ZW_CLI_ARGUMENTS_H

// Windows gives main its arguments in the ANSI code page, with look-alike
// letters for every other one: there they are read afresh from the wide
// command line. Elsewhere they stay as they are (names are bytes). False,
// with a message, when an argument is no text that UTF-8 spells.
bool utf8_arguments(int *argc, char ***argv);

#endif
