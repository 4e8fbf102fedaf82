// The Zorvik board list: merging the shipped list into hardware/zorvik/boards.txt.
#ifndef ZW_INSTALL_BOARD_LIST_H
#define ZW_INSTALL_BOARD_LIST_H

#include <stddef.h>

struct arduino_release;
struct root;

// Drops the Zorvik lines an earlier install left in the board list below the
// opened Arduino folder (where the release's location map puts it), keeps
// every other line and appends payload entry index; 0, or -1 and a message.
int merge_board_list(struct root *root, const struct arduino_release *release, int index);

// The list that merging payload entry index into the list old makes, in
// memory of its own (*out, which the caller frees); 0, or -1 and a message.
int merged_board_list(const unsigned char *old, size_t old_size, int index, unsigned char **out, size_t *out_size);
// The list without its Zorvik lines, every other line kept as it was, in
// memory of its own (*out, which the caller frees); 0, or -1 and a message.
int board_list_without_zorvik(const unsigned char *text, size_t size, unsigned char **out, size_t *out_size);
// True when the text holds a line of a Zorvik board (or its comment).
bool has_zorvik_line(const unsigned char *text, size_t size);
// The same of the file name below the opened folder, read in pieces; false
// when it does not read.
bool board_list_has_zorvik_line(struct root *root, const char *name);

enum board_list_state { BOARD_LIST_IN_PLACE, BOARD_LIST_DIFFERENT, BOARD_LIST_MISSING };
// Whether the board list is as a merge of payload entry index leaves it: it
// ends with the shipped list and holds no other Zorvik line. Read in pieces,
// so that a list of any size costs little memory.
board_list_state check_board_list(struct root *root, const struct arduino_release *release, int index);

#endif
