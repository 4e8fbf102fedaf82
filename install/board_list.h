// The Zorvik board list: merging the shipped list into hardware/zorvik/boards.txt.
#ifndef ZW_INSTALL_BOARD_LIST_H
#define ZW_INSTALL_BOARD_LIST_H

// Drops the Zorvik lines an earlier install left in the board list, keeps every
// other line and appends payload entry index; 0, or -1 and a message.
int merge_board_list(const char *root, int index);

#endif
