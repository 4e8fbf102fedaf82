// The library selection that the library page and --libraries set and the
// rules read, on the fixture catalogue's two libraries, Servo and Keypad.
#include <string>

#include <gtest/gtest.h>

#include "install/library_selection.h"
#include "base/message.h"

namespace {

// The selection that the tests change, as the library page and --libraries do.
library_selection selection;

// "Servo", "Keypad", both ("Servo,Keypad") or "" as selected now.
std::string selected_now(void)
{
    std::string out;
    for (const char *name : {"Servo", "Keypad"})
        if (library_selected(&selection, name))
            out += out.empty() ? name : std::string(",") + name;
    return out;
}

}  // namespace

TEST(LibrarySelection, NamesAllNoneAndRefusals)
{
    const struct {
        const char *names;
        int result;
        std::string selected;  // after the call, from a selection of Servo alone
        std::string message;
    } cases[] = {
        {"all", 0, "Servo,Keypad", ""},
        {"none", 0, "", ""},
        {"Keypad", 0, "Keypad", ""},
        {"Keypad,Servo", 0, "Servo,Keypad", ""},
        {"Keypad,Keypad", 0, "Keypad", ""},
        // A refused list leaves the selection as it was.
        {"Keypad,Nope", -1, "Servo", "There is no library \"Nope\"."},
        {"servo", -1, "Servo", "There is no library \"servo\"."},
        {"Serv", -1, "Servo", "There is no library \"Serv\"."},
        {"Keypad,", -1, "Servo", "An empty library name in \"Keypad,\"."},
        {"", -1, "Servo", "An empty library name in \"\"."},
        // A picture or description entry names no library.
        {"Servo.png", -1, "Servo", "There is no library \"Servo.png\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names);
        ASSERT_EQ(select_libraries(&selection, "Servo"), 0);
        set_failure_message("%s", "");
        EXPECT_EQ(select_libraries(&selection, c.names), c.result);
        EXPECT_EQ(selected_now(), c.selected);
        EXPECT_EQ(std::string(failure_message()), c.message);
    }
}

TEST(LibrarySelection, OneByOneAsThePageTicks)
{
    select_no_libraries(&selection);
    EXPECT_EQ(selected_now(), "");
    select_library(&selection, "Keypad", true);
    EXPECT_EQ(selected_now(), "Keypad");
    select_library(&selection, "Servo", true);
    select_library(&selection, "Keypad", false);
    EXPECT_EQ(selected_now(), "Servo");
    // Not a library of the catalogue: nothing changes, and it is never selected.
    select_library(&selection, "Nope", true);
    EXPECT_FALSE(library_selected(&selection, "Nope"));
    EXPECT_EQ(selected_now(), "Servo");
    select_all_libraries(&selection);
    EXPECT_EQ(selected_now(), "Servo,Keypad");
}

TEST(LibrarySelection, NamesInCatalogueOrderOnceEach)
{
    char text[64];
    EXPECT_EQ(library_names(text, sizeof text), 13u);
    EXPECT_STREQ(text, "Servo, Keypad");
    // Cut to the buffer, with the whole length still told.
    char cut[8];
    EXPECT_EQ(library_names(cut, sizeof cut), 13u);
    EXPECT_STREQ(cut, "Servo, ");
}
