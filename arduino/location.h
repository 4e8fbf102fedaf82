// The location map of the recognised release: where, relative to the
// Arduino folder, each kind of file goes.
#ifndef ZW_ARDUINO_LOCATION_H
#define ZW_ARDUINO_LOCATION_H

struct arduino_release;
struct root;

// The value of key in the map of release, or NULL (also for no release).
// The text lives in one shared 256-byte field that the next lookup overwrites.
const char *location_lookup(const struct arduino_release *release, const char *key);
// Copies the value of key into out; a key that the map lacks fails with a
// message, so that nothing lands in the Arduino folder itself. 0 or -1.
int required_location(const struct arduino_release *release, const char *key, char (&out)[256]);

// Writes payload entry index to the value of key + relpath below the opened
// folder through the guarded writer; a key that the map lacks fails as
// required_location does. 0, or -1 and a message.
int install_under_location(const struct arduino_release *release, const char *key, struct root *folder,
                           const char *relpath, int index);
// The same below EXAMPLES_SUBDIR (LIBRARY_SUBDIR).
int install_under_examples(const struct arduino_release *release, struct root *folder, const char *relpath,
                           int index);
int install_under_libraries(const struct arduino_release *release, struct root *folder, const char *relpath,
                            int index);

#endif
