// The Zorvik board list: merging the shipped list into hardware/zorvik/boards.txt.
#ifndef ZW_INSTALL_BOARD_LIST_H
#define ZW_INSTALL_BOARD_LIST_H

struct root;

// Drops the Zorvik lines an earlier install left in the board list below the
// opened Arduino folder, keeps every other line and appends payload entry
// index; 0, or -1 and a message.
int merge_board_list(struct root *root, int index);

enum board_list_state { BOARD_LIST_IN_PLACE, BOARD_LIST_DIFFERENT, BOARD_LIST_MISSING };
// Whether the board list is as a merge of payload entry index leaves it: it
// ends with the shipped list and holds no other Zorvik line. Read in pieces,
// so that a list of any size costs little memory.
board_list_state check_board_list(struct root *root, int index);

#endif
