// The Zorvik board list: merging the shipped list into hardware/zorvik/boards.txt.
#ifndef ZW_INSTALL_BOARD_LIST_H
#define ZW_INSTALL_BOARD_LIST_H

// Drops the Zorvik lines an earlier install left in the board list, keeps every
// other line and appends payload entry index; 0, or -1 and a message.
int merge_board_list(const char *root, int index);

enum board_list_state { BOARD_LIST_IN_PLACE, BOARD_LIST_DIFFERENT, BOARD_LIST_MISSING };
// Whether the board list is as a merge of payload entry index leaves it: it
// ends with the shipped list and holds no other Zorvik line.
board_list_state check_board_list(const char *root, int index);

#endif
