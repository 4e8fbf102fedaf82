// Recognising a supported Arduino release in a folder from the release rules
// files of the payload, and the checksum of the class archive test.
#ifndef ZW_ARDUINO_RECOGNISE_H
#define ZW_ARDUINO_RECOGNISE_H

#include <stddef.h>
#include <stdint.h>

struct root;

// Tries every release rules file in catalogue order on the opened folder;
// the first that passes gives the recognised release. False (and the empty
// tag) when none passes, or root is NULL.
bool recognise_arduino_folder(struct root *root);
// Applies the rules file at payload entry index to the opened folder; no
// other effect.
bool check_release_rules(struct root *root, int index);
// After recognise_arduino_folder found no release because a file that the
// rules read was held by another program: "Unable to open file ... to
// recognise its Arduino release." and the sentence that it is in use (the
// first such file); NULL when it met none.
const char *recognition_in_use_message(void);
// Opens folder and recognises its release, as the folder page does on every
// change of the Arduino folder; when a release is recognised, that very
// folder stays open, to write into, as the recognised folder, and the one
// kept before closes. True when a release is recognised.
bool recognise_and_keep_folder(const char *folder);
// The folder that recognition last found a release in, held open since; NULL
// when there is none.
struct root *recognised_folder(void);
// Closes the recognised folder (what was written below it goes onto the disk).
void forget_recognised_folder(void);
// The recognised Arduino version tag, "" when nothing is recognised.
const char *version_tag(void);
int version_tag_length(void);
// The supported releases joined by ", ", at most 255 characters.
const char *supported_versions_text(void);

// The checksum of the cksum utility: start from 0, feed the bytes, finish
// with the total length.
uint32_t cksum_update(uint32_t state, const unsigned char *bytes, size_t count);
uint32_t cksum_finish(uint32_t state, uint64_t length);

#endif
