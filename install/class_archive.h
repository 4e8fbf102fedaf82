// The editor's class archive: putting one replacement class into lib/pde.jar.
#ifndef ZW_INSTALL_CLASS_ARCHIVE_H
#define ZW_INSTALL_CLASS_ARCHIVE_H

// Replaces member (or adds it) with the bytes of payload entry index and
// commits the archive; 0, or -1 and a message.
int patch_class_archive(const char *root, int index, const char *member);

#endif
