// The location map of the recognised release and the two placement operations.
#include <gtest/gtest.h>

#include <string>

#include "arduino/location.h"
#include "arduino/recognise.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "test_support.h"

namespace {

// The release that the test recognised last.
arduino_release recognised;

// Recognises the fixture release tag by giving a folder its marker files.
void recognise_release(const temp_dir &dir, const std::string &tag)
{
    // The markers are a.txt for aaa, b.txt with the folder sub for bbb, and c.txt for ccc. Give it
    // an empty folder: the earliest release that passes wins, so a left-over a.txt would hide bbb.
    // The result goes into the shared recognised, which the lookups then read.
    if (tag == "aaa")
        write_file(dir / "a.txt", "");
    if (tag == "bbb") {
        write_file(dir / "b.txt", "");
        make_tree(dir / "sub");
    }
    if (tag == "ccc")
        write_file(dir / "c.txt", "");
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    ASSERT_EQ(recognised.tag, tag);
}

// Puts found values in quotes, so that a key with an empty value gives two quotes and a missing
// key gives the word nothing.
std::string lookup(const char *key)
{
    const char *value = location_lookup(&recognised, key);
    return value ? "\"" + std::string(value) + "\"" : "nothing";
}

// An empty folder matches no release. Even if an earlier test left one in recognised, the failed
// attempt must leave no map behind to look in.
TEST(Location, NothingWithoutARecognisedRelease)
{
    temp_dir dir;
    ASSERT_FALSE(recognise_arduino_folder(opened_root(dir.c_str()), &recognised));
    EXPECT_EQ(location_lookup(&recognised, "LIBRARY_SUBDIR"), nullptr);
    EXPECT_EQ(location_lookup(&recognised, "EXAMPLES_SUBDIR"), nullptr);
}

// Besides the ordinary keys, the table shows that keys are compared with their case and that an
// empty or null key finds nothing.
TEST(Location, TheKeysOfTheShippedForm)
{
    temp_dir dir;
    recognise_release(dir, "bbb");
    struct {
        const char *key, *value;
    } rows[] = {
        {"TOOL_SUBDIR", "\"hardware/tools/avr/bin/\""},
        {"LIBRARY_SUBDIR", "\"libraries/\""},
        {"CORES_SUBDIR", "\"hardware/zorvik/cores/\""},
        {"KEYWORDS_SUBDIR", "\"lib/\""},
        {"EXAMPLES_SUBDIR", "\"examples/\""},
        {"BOARDS_SUBDIR", "\"hardware/zorvik/\""},
        {"ARDUINO_JAR_FILE", "\"lib/pde.jar\""},
        {"UNCLOSED", "\"tail/ATEND\""},  // runs to the end of the file
        {"ATEND", "nothing"},            // only the file's very last bytes
        {"library_subdir", "nothing"},
        {"", "nothing"},
        {nullptr, "nothing"},
    };
    // A null key must not be streamed as text, hence the "(null)" in the message.
    for (const auto &r : rows)
        EXPECT_EQ(lookup(r.key), r.value) << (r.key ? r.key : "(null)");
}

// Only the first place where a key's text occurs counts. "TOOL" is first met as the start of
// TOOL_SUBDIR, so it gives nothing, and no later place is tried. "EMPTY" is found with an empty
// value, which differs from not being found.
TEST(Location, EdgeCasesOfTheFirstOccurrence)
{
    temp_dir dir;
    recognise_release(dir, "aaa");
    struct {
        const char *key;
        std::string value;
    } rows[] = {
        {"LIBRARY_SUBDIR", "\"libraries/\""},  // not the decoy maps beside it
        {"EXAMPLES_SUBDIR", "\"examples/\""},
        {"COMMENTED", "nothing"},  // first met inside a comment
        {"TOOL", "nothing"},       // the leading part of TOOL_SUBDIR
        {"TOOL_SUBDIR", "\"hardware/tools/avr/bin/\""},
        {"EMPTY", "\"\""},
        {"NEXTLINE", "\"next/line/\""},  // white space includes line ends
        {"LONG", "\"" + std::string(255, 'x') + "\""},
        {"BARE", "nothing"},
        {"SPACEY", "\"spaced value/\""},
        {"CORES_SUBDIR", "nothing"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(lookup(r.key), r.value) << r.key;
}

// Release ccc is recognised and the payload entry exists, so the missing map is the only cause of
// failure. Both operations must return -1 without writing, neither below the given path nor
// straight into the root.
TEST(Location, AReleaseWithoutAMapHasNoLocations)
{
    temp_dir dir;
    recognise_release(dir, "ccc");
    EXPECT_EQ(location_lookup(&recognised, "LIBRARY_SUBDIR"), nullptr);
    int index = find_payload_entry("data/sketch.pde");
    EXPECT_EQ(install_under_examples(&recognised, opened_root(dir.c_str()), "Group/sketch.pde", index), -1);
    // The message has to name the key that was not found.
    EXPECT_NE(std::string(failure_message()).find("EXAMPLES_SUBDIR"), std::string::npos) << failure_message();
    EXPECT_EQ(install_under_libraries(&recognised, opened_root(dir.c_str()), "Lib/sketch.pde", index), -1);
    EXPECT_FALSE(file_exists(dir / "sketch.pde"));
    EXPECT_FALSE(file_exists(dir / "Group/sketch.pde"));
    EXPECT_FALSE(file_exists(dir / "Lib/sketch.pde"));
}

// The test makes neither examples/ nor libraries/, so the placement has to create each folder on
// the way to the file.
TEST(Location, PlacementWritesBelowTheMappedFolder)
{
    temp_dir dir;
    recognise_release(dir, "aaa");
    int sketch = find_payload_entry("data/sketch.pde");
    int empty = find_payload_entry("data/empty.h");
    EXPECT_EQ(install_under_examples(&recognised, opened_root(dir.c_str()), "Zorvik/Blink/sketch.pde", sketch), 0) << failure_message();
    EXPECT_EQ(read_file(dir / "examples/Zorvik/Blink/sketch.pde"), "void setup() {}\nvoid loop() {}\n");
    EXPECT_EQ(install_under_libraries(&recognised, opened_root(dir.c_str()), "Servo/empty.h", empty), 0) << failure_message();
    // A payload entry of zero bytes must still make a file, so its existence is checked apart from
    // its contents.
    EXPECT_TRUE(file_exists(dir / "libraries/Servo/empty.h"));
    EXPECT_EQ(read_file(dir / "libraries/Servo/empty.h"), "");
}

TEST(Location, PlacementReportsTheWritersFailure)
{
    temp_dir dir;
    recognise_release(dir, "aaa");
    int sketch = find_payload_entry("data/sketch.pde");
    // A plain file takes the name that the folder needs. The placement must return -1 and pass on
    // the writer's message, which names the full path of that folder.
    write_file(dir / "examples", "a file where the folder goes");
    EXPECT_EQ(install_under_examples(&recognised, opened_root(dir.c_str()), "Zorvik/sketch.pde", sketch), -1);
    EXPECT_EQ(std::string(failure_message()), "Unable to create directory \"" + (dir / "examples/") + "\".");
}

}  // namespace
