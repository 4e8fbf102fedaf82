// What happens to each payload entry during the install.
#ifndef ZW_INSTALL_RULES_H
#define ZW_INSTALL_RULES_H

#include <stddef.h>

#include "base/limits.h"

struct install_inputs;

enum entry_action { ENTRY_SKIPPED, ENTRY_WRITTEN, ENTRY_PATCHED, ENTRY_MERGED, ENTRY_REMOVED };

// What install_entry does with one entry, and where, relative to the Arduino
// folder: a file written to subdir + relpath, a member relpath patched into
// the archive subdir, the board list subdir + relpath merged, or an obsolete
// core file subdir + relpath removed when it is there.
struct entry_plan {
    entry_action action;
    char subdir[MAX_PATH_BYTES + 1];
    const char *relpath;
    const char *reason;  // why a skipped entry is skipped
    bool antivirus;      // a kind of file that anti-virus software may block
};

// Decides for payload entry index with the inputs' release, its location
// map and the library choice; touches no file. 0, or -1 and a message.
int plan_entry(const struct install_inputs *in, int index, struct entry_plan *plan);
// Length of the path that a planned entry makes below the Arduino folder.
size_t planned_path_length(const struct entry_plan *plan);

// Installs or skips payload entry index below the inputs' opened Arduino
// folder; 0 when done or skipped, -1 and a message on failure. The entry's
// plan goes into *plan when plan is not NULL (its antivirus mark is the
// failure advice's hint).
int install_entry(const struct install_inputs *in, int index, struct entry_plan *plan);

// What the install checks before its first entry. 0 when every path that it
// builds below the inputs' folder fits the writer's limit; otherwise -1 and
// a message naming the longest folder that works.
int check_install_paths(const struct install_inputs *in);
// 0 when none of its destinations lies behind a link that leads out of the
// folder (nor is, for the board list and the archive, which are read, such a
// link); otherwise -1 and the message of the step that would meet it.
int check_install_destinations(const struct install_inputs *in);

// True for an entry of a kind that no Arduino release has a file of: a tool,
// a core, a Zorvik example, a file of an optional library or of a release's
// library of ours (named Zorvik...), or an editor source.
// Its bytes at its place tell that an install of ours put it there.
bool entry_is_ours_alone(int index);

#endif
