// Which optional libraries the install takes: a plain value that the library
// page sets from its ticks and the command line from --libraries; the rules
// ask it about every file of an optional library.
#ifndef ZW_INSTALL_LIBRARY_SELECTION_H
#define ZW_INSTALL_LIBRARY_SELECTION_H

#include <stddef.h>

// Catalogues with more optional libraries than this offer only the first ones.
enum { MAX_OPTIONAL_LIBRARIES = 1024 };

// None is selected at start, as no line of the library page is ticked.
void select_no_libraries(void);
void select_all_libraries(void);
// Selects or drops the optional library called name; a name that is no
// optional library of the catalogue changes nothing.
void select_library(const char *name, bool selected);
// Makes "all", "none" or "Name,Name,..." the whole selection; -1 and a
// message for an empty or unknown name, and then nothing changes.
int select_libraries(const char *names);
// True when name is an optional library of the catalogue and selected.
bool library_selected(const char *name);
// Every optional library of the catalogue, once each, joined by ", " into
// out (cut to size - 1 characters); the length of the whole text.
size_t library_names(char *out, size_t size);

#endif
