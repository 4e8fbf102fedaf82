// The folders the system names for the user: the documents folder and the
// drives (on Windows) or mounted file systems (elsewhere).
#ifndef ZW_FILES_USER_FOLDERS_H
#define ZW_FILES_USER_FOLDERS_H

#include <stddef.h>

// The user's documents folder as the system gives it (backslashes allowed),
// in path of the given capacity. False when the system names none that fits.
bool get_documents_folder(char *path, size_t capacity);

// Calls add with each present drive ("C:/", A to Z) or, elsewhere, each
// mount point of a real file system ending in "/"; returns how many.
int for_each_drive(void (*add)(const char *root, void *data), void *data);

// Where the mounted file systems are read from (a test gives a fixture);
// NULL restores the system's own list.
void set_mount_table(const char *path);

#endif
