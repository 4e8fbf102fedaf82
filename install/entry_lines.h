// The lines that tell what an install did, or would do, with each entry and
// in all: the unattended install prints them, and a run's log gets them
// from the window's install too.
#ifndef ZW_INSTALL_ENTRY_LINES_H
#define ZW_INSTALL_ENTRY_LINES_H

#include <stddef.h>

#include "install/rules.h"

// How many entries each action takes, by entry_action.
struct entry_counts {
    int of[ENTRY_REMOVED + 1];
};

// What the install did with entries, or what it would do with them.
enum tense { DONE, WOULD };

// "written  NAME -> DESTINATION" (or "would write   ..."), without a line end.
void entry_line(char *out, size_t size, int index, const struct entry_plan *plan, tense tense);
// "369 written, 95 patched, 1 merged, 165 skipped" (or "would be written").
void counts_text(char *out, size_t size, const struct entry_counts *counts, tense tense);
// "Installed into \"FOLDER\": COUNTS.", the line that ends an install, without a line end.
void installed_text(char *out, size_t size, const char *folder, const struct entry_counts *counts);

#endif
