// Recognising a supported Arduino release in a folder from the release rules
// files of the payload, and the checksum of the class archive test.
#ifndef ZW_ARDUINO_RECOGNISE_H
#define ZW_ARDUINO_RECOGNISE_H

#include <stddef.h>
#include <stdint.h>

// Tries every release rules file in catalogue order; the first that passes
// gives the recognised release. False (and the empty tag) when none passes.
bool recognise_arduino_folder(const char *folder);
// Applies the rules file at payload entry index to folder; no other effect.
bool check_release_rules(const char *folder, int index);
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
