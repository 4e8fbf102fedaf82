// What an install keeps so that the Arduino folder can be given back as it
// was: before its first entry, the original of every file that it replaces
// or removes, once, each written whole into a folder of ours inside the
// Arduino folder that the editor never reads, and a record of the folders
// and files that the installs made and of the bytes they wrote where.
#ifndef ZW_INSTALL_ORIGINALS_H
#define ZW_INSTALL_ORIGINALS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "base/limits.h"

struct file_state;
struct install_inputs;
struct root;

// The folder of the kept originals and the record, below the Arduino folder.
extern const char originals_folder[];
extern const char record_name[];

enum record_kind {
    // The folder held an install of ours that kept no originals when the
    // first original was kept: what it added is not told apart.
    RECORD_EARLIER,
    RECORD_FOLDER,  // a folder that an install made
    RECORD_NEW,     // a file that was not there before the first install
    RECORD_KEPT,    // a file whose original is kept
    RECORD_UNKEPT,  // a link that led out of the folder, replaced by a file: nothing of it could be kept
    RECORD_WROTE,   // bytes that an install put at a file's name
    RECORD_MEMBER,  // bytes that an install put into a member of the class archive
};

struct record_line {
    record_kind kind;
    unsigned id;    // RECORD_KEPT: the number of the kept original
    uint32_t crc;   // RECORD_KEPT: of the original; RECORD_WROTE, RECORD_MEMBER: of the bytes put there
    uint64_t size;  // of the same bytes
    char name[MAX_PATH_BYTES + 1];  // below the Arduino folder; a member's name for RECORD_MEMBER
};

struct install_record {
    struct record_line *lines;
    int count, capacity;
    bool found;  // read from the folder
};

// The CRC-32 of bytes, as zip archives check their members.
uint32_t crc_of(const void *bytes, size_t size);
// Reads the record below the opened Arduino folder; a missing one is empty
// (found false). 0, or -1 and a message.
int read_install_record(struct root *root, struct install_record *out);
void free_install_record(struct install_record *record);
// The first line of that kind for name (any name for NULL), or NULL.
const struct record_line *find_record_line(const struct install_record *record, record_kind kind,
                                           const char *name);
// True when an install put bytes of that checksum and size at name (into
// member name for RECORD_MEMBER).
bool record_holds_bytes(const struct install_record *record, record_kind kind, const char *name, uint32_t crc,
                        uint64_t size);
// Whether the stream, opened with state, holds exactly the size bytes: sizes
// first, then the bytes in pieces, so that a file of any size costs little memory.
bool stream_holds_exactly(FILE *file, const struct file_state *state, const unsigned char *bytes, size_t size);
// The name of kept original number id below the Arduino folder.
void kept_original_name(unsigned id, char (&out)[64]);
// True for a name of the originals' folder that is a kept original's.
bool is_kept_original_name(const char *entry);

// Before the install's first entry, once the checks passed: keeps the
// original of every file that the install replaces or removes and that is
// not kept yet, never writing over one that is, and records what the install
// makes and writes; the originals are on the disk before the record names
// them. 0, or -1 and a message, and then the install writes nothing.
int keep_originals(const struct install_inputs *in);

// What a folder shows of an install of ours.
struct install_traces {
    int ours_present;  // files that only we ship, at their places
    int ours_proven;   // of them, those that hold this installer's bytes
    bool board_lines;  // the board list has a Zorvik line
    bool record;       // a record of installs is there
};
// 0, or -1 and a message.
int find_install_traces(const struct install_inputs *in, struct install_traces *out);
// True when the folder shows nothing of an install: a file of the user's at
// the name of one of ours is his.
bool no_install_traces(const struct install_traces *traces);

#endif
