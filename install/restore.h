// Puts an Arduino folder back as it was before the first install of this
// installer, from what the installs kept (install/originals.h): every file
// they added removed and every file they replaced given back while it still
// holds what they wrote, the Zorvik lines taken out of a board list changed
// since, the folders they made removed once empty, and the kept originals
// last. Where an install that kept nothing was there, what it can be proven
// to have added goes and the rest is named.
#ifndef ZW_INSTALL_RESTORE_H
#define ZW_INSTALL_RESTORE_H

struct install_inputs;

enum restore_action {
    RESTORE_REMOVED,     // a file that the installs added, as they wrote it
    RESTORE_GIVEN_BACK,  // a file that they replaced or removed: its original
    RESTORE_CLEANED,     // a board list changed since: its Zorvik lines taken out, the rest kept
    RESTORE_FOLDER,      // a folder that they made, empty now
    RESTORE_LEFT,        // left as it is, for the reason given
    RESTORE_NOT_KEPT,    // holds what an install wrote, whose original was never kept
};

struct restore_step {
    restore_action action;
    const char *name;  // below the Arduino folder
    const char *why;   // "" or why, in a few words
};

// Told each step as it is done, or as it would be.
typedef void (*restore_report)(const struct restore_step *step, void *data);

struct restore_summary {
    int of[RESTORE_NOT_KEPT + 1];  // the steps of each action
    bool originals;   // the installs kept originals
    bool unproven;    // an install that kept no originals was there
    bool no_install;  // nothing of an install was there
};

// Restores the folder, which the caller holds locked, or only tells each
// step (preview). 0 when it is as it was before the first install (but for
// the files left, changed since), 1 when an install that kept no originals
// was there (what it added that can be told is gone, and the rest named), -1
// and a message when a step failed: the folder is then old or new file by
// file, and restoring again finishes the work.
int restore_folder(const struct install_inputs *in, bool preview, restore_report report, void *data,
                   struct restore_summary *summary);

#endif
