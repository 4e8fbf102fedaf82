/*
 * Turns the note that files/root.cxx keeps of a held file into advice appended to the failure
 * message already set.
 */
#include "files/in_use.h"

#include <stdio.h>

#include "base/message.h"
#include "files/root.h"

/* ---- Public operations ---- */

void in_use_sentence(const char *path, char *out, size_t size)
{
    // Room for a few programs; the message buffer holds 511 bytes in all.
    char holders[256];
    int count = path && path[0] ? programs_holding(path, holders, sizeof holders) : 0;
    // Without a path holders was never filled, so this branch must not print it.
    if (count <= 0)
        snprintf(out, size, "The file is in use by another program; close it and run the installer again.");
    else if (count == 1)
        snprintf(out, size, "The file is in use by another program (%s); close it and run the installer again.",
                 holders);
    else
        snprintf(out, size, "The file is in use by other programs (%s); close them and run the installer again.",
                 holders);
}

bool add_in_use_sentence(void)
{
    // The next walk below a root clears this note; "" (folder path unknown) still gets the general
    // sentence.
    const char *path = root_in_use();
    if (!path)
        return false;
    // Copied out, since set_failure_message writes the buffer this text comes from.
    char message[512];
    snprintf(message, sizeof message, "%s", failure_message());
    char sentence[512];
    in_use_sentence(path, sentence, sizeof sentence);
    set_failure_message("%s %s", message, sentence);
    return true;
}
