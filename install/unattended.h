// The install without the window, for classrooms and scripted set-ups: the
// same recognition, rules, order and messages as the install page, a dry
// run that tells what the install would do with each entry, the check of a
// folder, and the restore of a folder as it was before the first install.
// Each takes the optional libraries of the selection given
// (install/library_selection.h) into install inputs of its own, and a log
// (files/run_log.h, or NULL) that gets every line it tells, as without
// --quiet.
#ifndef ZW_INSTALL_UNATTENDED_H
#define ZW_INSTALL_UNATTENDED_H

struct library_selection;
struct run_log;

enum unattended_output { OUTPUT_PROGRESS, OUTPUT_LINES, OUTPUT_QUIET };
// As --driver names them, in this order.
enum driver_mode { DRIVER_SKIP, DRIVER_INSTALL, DRIVER_UPDATE };

// How a run that writes ended; the command line tells it as its exit status.
enum run_end {
    RUN_DONE,
    RUN_FAILED,   // standard error told why
    RUN_RESTART,  // done, and Windows asks for a restart to finish the driver
    RUN_BUSY,     // refused before it wrote: another run is working in the folder
};

// Installs into folder (ending in "/"). RUN_FAILED after the failure and
// its advice went to standard error.
run_end unattended_install(const char *folder, const struct library_selection *libraries, driver_mode driver,
                           unattended_output output, struct run_log *log = 0);
// Prints what the install would do with each entry and then the counts;
// writes nothing. 0, or -1 after standard error told why the install could
// not be done.
int unattended_list(const char *folder, const struct library_selection *libraries, struct run_log *log = 0);
// Compares the folder with what an install leaves there, entry by entry as
// the install plans them, and writes nothing: prints each difference and a
// summary. 0 when everything is in place, 1 when something differs or the
// folder holds no install, -1 after standard error told why the folder
// cannot be checked.
int unattended_verify(const char *folder, const struct library_selection *libraries, struct run_log *log = 0);
// Puts the folder back as it was before the first install (or, preview,
// prints what that would do and writes nothing), with the libraries that an
// install may have put there. RUN_FAILED also where an install that kept no
// originals was there: what it added that can be told is removed, and what
// cannot be given back is named.
run_end unattended_restore(const char *folder, const struct library_selection *libraries, bool preview,
                           unattended_output output, struct run_log *log = 0);

#endif
