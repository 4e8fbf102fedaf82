// What happens to each payload entry during the install.
#ifndef ZW_INSTALL_RULES_H
#define ZW_INSTALL_RULES_H

// Set while an entry that anti-virus software may block (a tool, a class) is
// being installed; read by the failure advice.
extern bool antivirus_hint;

// Installs or skips payload entry index below the Arduino folder root;
// 0 when done or skipped, -1 and a message on failure.
int install_entry(const char *root, int index);

#endif
