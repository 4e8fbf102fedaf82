// Hardware ID lists as the system keeps them: strings one after another,
// ended by an empty one.
#ifndef ZW_DRIVER_ID_LIST_H
#define ZW_DRIVER_ID_LIST_H

// True when a string of the multi-string list equals id, letter case aside.
bool id_list_contains(const char *list, const char *id);

#endif
