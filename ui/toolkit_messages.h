// The toolkit's own error messages (such as its option summary for an
// argument it does not know).
#ifndef ZW_UI_TOOLKIT_MESSAGES_H
#define ZW_UI_TOOLKIT_MESSAGES_H

// On Windows the toolkit shows them in message boxes of the system's ANSI
// call, which spells its UTF-8 wrongly: from here on they go through the
// wide call. Elsewhere the toolkit prints them on standard error, as it is.
void route_toolkit_messages(void);

#endif
