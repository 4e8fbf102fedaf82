// The sentence that follows a step's message when another program held the
// step's file past its tries: that the file is in use and, where the system
// can tell, by which programs.
#ifndef ZW_FILES_IN_USE_H
#define ZW_FILES_IN_USE_H

#include <stddef.h>

// The programs that hold the file path open (a full path, as root_in_use
// gives it), each as "NAME, process ID", joined by "; ", in out: how many, 0
// when the system cannot tell (Windows asks its Restart Manager, which XP
// lacks; elsewhere there is none). A test may swap it.
extern int (*programs_holding)(const char *path, char *out, size_t size);

// "The file is in use by another program (Arduino IDE, process 1234); close
// it and run the installer again." for the file path ("" or NULL: who holds
// it is not asked), in out.
void in_use_sentence(const char *path, char *out, size_t size);

// When the last call below a root failed because another program holds its
// file, the message buffer's text (the step's message) and the sentence
// after it; true then.
bool add_in_use_sentence(void);

#endif
