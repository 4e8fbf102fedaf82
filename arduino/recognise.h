// Recognising a supported Arduino release in a folder from the release rules
// files of the payload, and the checksum of the class archive test.
#ifndef ZW_ARDUINO_RECOGNISE_H
#define ZW_ARDUINO_RECOGNISE_H

#include <stddef.h>
#include <stdint.h>

struct root;

// A recognised Arduino release: its version tag ("0022", "1.0-rc1"), at most
// 63 characters, and the tag's length; the empty tag when none is recognised.
struct arduino_release {
    char tag[64];
    int length;
};

// Tries every release rules file in catalogue order on the opened folder;
// the first that passes gives the recognised release, in *out. False (and
// the empty tag) when none passes, or root is NULL.
bool recognise_arduino_folder(struct root *root, struct arduino_release *out);
// Applies the rules file at payload entry index to the opened folder; no
// other effect.
bool check_release_rules(struct root *root, int index);
// After recognise_arduino_folder found no release because a file that the
// rules read was held by another program: "Unable to open file ... to
// recognise its Arduino release." and the sentence that it is in use (the
// first such file); NULL when it met none.
const char *recognition_in_use_message(void);
// The supported releases joined by ", ", at most 255 characters.
const char *supported_versions_text(void);

// The checksum of the cksum utility: start from 0, feed the bytes, finish
// with the total length.
uint32_t cksum_update(uint32_t state, const unsigned char *bytes, size_t count);
uint32_t cksum_finish(uint32_t state, uint64_t length);

#endif
