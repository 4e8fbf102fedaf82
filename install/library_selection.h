// Which optional libraries the install takes: a plain value that the library
// page sets from its ticks and the command line from --libraries, held in
// the install's inputs (install/install_inputs.h); the rules ask it about
// every file of an optional library.
#ifndef ZW_INSTALL_LIBRARY_SELECTION_H
#define ZW_INSTALL_LIBRARY_SELECTION_H

#include <stddef.h>

// Catalogues with more optional libraries than this offer only the first ones.
enum { MAX_OPTIONAL_LIBRARIES = 1024 };

// The catalogue's folder of the optional libraries: "libraries/{Name}/..."
// for their files, "libraries/{Name}.png" and ".txt" for the library page.
const char optional_library_prefix[] = "libraries/";
// The words of --libraries for every library and for none.
const char all_libraries_word[] = "all";
const char no_libraries_word[] = "none";

// By the position of each optional library of the catalogue (in catalogue
// order): whether it is selected. A value set to zeros selects none, as no
// line of the library page is ticked at start.
struct library_selection {
    bool selected[MAX_OPTIONAL_LIBRARIES];
};

void select_no_libraries(struct library_selection *selection);
void select_all_libraries(struct library_selection *selection);
// Selects or drops the optional library called name; a name that is no
// optional library of the catalogue changes nothing.
void select_library(struct library_selection *selection, const char *name, bool selected);
// Makes all_libraries_word, no_libraries_word or "Name,Name,..." the whole
// selection; -1 and a message for an empty or unknown name, and then
// nothing changes.
int select_libraries(struct library_selection *selection, const char *names);
// True when name is an optional library of the catalogue and selected.
bool library_selected(const struct library_selection *selection, const char *name);

// Every optional library of the catalogue, once each, joined by ", " into
// out (cut to size - 1 characters); the length of the whole text.
size_t library_names(char *out, size_t size);
// The library that a file of an optional library ("libraries/{Name}/...")
// belongs to, copied into name; its length, or 0 for any other entry, an
// empty name or one longer than 255 characters.
size_t optional_library_name(const char *entry, char (&name)[256]);

#endif
