// The install without the window, for classrooms and scripted set-ups: the
// same recognition, rules, order and messages as the install page, and a dry
// run that tells what the install would do with each entry.
#ifndef ZW_INSTALL_UNATTENDED_H
#define ZW_INSTALL_UNATTENDED_H

#include <stdio.h>

enum unattended_output { OUTPUT_PROGRESS, OUTPUT_LINES, OUTPUT_QUIET };
enum driver_mode { DRIVER_SKIP, DRIVER_INSTALL, DRIVER_UPDATE };
// The program's exit statuses.
enum { EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Makes "all", "none" or "Name,Name,..." the choice of optional libraries;
// -1 and a message for an empty or unknown name.
int choose_libraries(const char *choice);
// Every optional library of the catalogue, once each, joined by ", ".
void print_library_names(FILE *out);

// Installs into folder (ending in "/"); EXIT_DONE or EXIT_FAILED, with the
// failure and its advice on standard error.
int unattended_install(const char *folder, driver_mode driver, unattended_output output);
// Prints each entry's action and destination and then the counts; writes
// nothing. EXIT_DONE, or EXIT_FAILED when the install could not be done.
int unattended_list(const char *folder);

#endif
