// The install's inputs as one value that its caller owns: the opened Arduino
// folder, its recognised release and the optional libraries chosen. The
// window's pages share one, the unattended install makes its own; the rules
// (install/rules.h) read it for every entry.
#ifndef ZW_INSTALL_INSTALL_INPUTS_H
#define ZW_INSTALL_INSTALL_INPUTS_H

#include "arduino/recognise.h"
#include "files/root.h"
#include "install/library_selection.h"

struct install_inputs {
    // The folder that recognition found the release in, held open since, so
    // that the install goes into that very folder; NULL when there is none.
    struct root *root;
    struct arduino_release release;
    struct library_selection libraries;
};

// Opens folder for use and recognises its release, as the folder page does
// on every change of the Arduino folder: true, with that folder held in
// in->root and its release in in->release, when one is recognised. The
// folder held before closes either way; the libraries stay as they are.
bool open_install_folder(struct install_inputs *in, const char *folder, enum root_use use);
// Closes the held folder (what was written below it goes onto the disk) and
// forgets its release.
void close_install_folder(struct install_inputs *in);

#endif
