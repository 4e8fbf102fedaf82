// The install without the window, for classrooms and scripted set-ups: the
// same recognition, rules, order and messages as the install page, and a dry
// run that tells what the install would do with each entry. Both take the
// optional libraries of the library selection (install/library_selection.h).
#ifndef ZW_INSTALL_UNATTENDED_H
#define ZW_INSTALL_UNATTENDED_H

enum unattended_output { OUTPUT_PROGRESS, OUTPUT_LINES, OUTPUT_QUIET };
enum driver_mode { DRIVER_SKIP, DRIVER_INSTALL, DRIVER_UPDATE };

// Installs into folder (ending in "/"); 0, or -1 after the failure and its
// advice went to standard error.
int unattended_install(const char *folder, driver_mode driver, unattended_output output);
// Prints what the install would do with each entry and then the counts;
// writes nothing. 0, or -1 after standard error told why the install could
// not be done.
int unattended_list(const char *folder);
// Compares the folder with what an install leaves there, entry by entry as
// the install plans them, and writes nothing: prints each difference and a
// summary. 0 when everything is in place, 1 when something differs, -1 after
// standard error told why the folder cannot be checked.
int unattended_verify(const char *folder);

#endif
