// The advice that follows a failed install, on the install page and from the
// unattended install alike.
#ifndef ZW_INSTALL_ADVICE_H
#define ZW_INSTALL_ADVICE_H

// Built afresh from the message buffer, the administrator check and the
// anti-virus hint of the failed entry (its plan's antivirus mark; false for
// a failure before the first entry); valid until the next call.
const char *failure_advice(bool antivirus);

#endif
