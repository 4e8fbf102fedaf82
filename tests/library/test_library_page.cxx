// The library page with a fixture catalogue of a few libraries (run under
// Xvfb: building the page measures text).
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

// GoogleTest before FLTK's X header, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "ui/library_page.h"
#include "install/library_selection.h"
#include "key_press.h"
#include "ui/pages.h"
#include "ui/wizard.h"
#include "test_support.h"

namespace {

// What start-up left on the page, noted before any test changes it.
struct start_state {
    int ticked;
    int all, none;
    const char *name_label;
    const char *first_line;
};
start_state at_start;

std::string fixture(const std::string &rel)
{
    return std::string(FIXTURE_DIR) + rel;
}

class library_page_test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (wizard_window)
            return;
        wizard_window = new Fl_Window(500, 360, "library page");
        library_page = build_library_page();
        wizard_window->end();
        at_start = {library_list->nchecked(), all_button->value(), none_button->value(),
                    name_box->label(), library_list->text(1)};
    }

    // Each test starts with nothing ticked and both buttons off.
    void SetUp() override
    {
        library_list->check_none();
        all_button->value(0);
        none_button->value(0);
    }

    static int line_of(const char *name)
    {
        for (int i = 1; i <= library_list->nitems(); i++)
            if (strcmp(library_list->text(i), name) == 0)
                return i;
        return 0;
    }

    // What a click does to a round button: flip it, then its callback.
    static void click(Fl_Round_Button *button)
    {
        button->value(!button->value());
        button->do_callback();
    }
};

TEST_F(library_page_test, lists_each_library_folder_once_in_catalogue_order)
{
    // Beacon's first file comes before Alpha's; Orphan has no folder and
    // Versioned belongs to a release.
    std::vector<std::string> expected = {"Beacon", "Alpha", "Crawl", "Drift", "alpha"};
    ASSERT_EQ((int)expected.size(), library_list->nitems());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_STREQ(expected[i].c_str(), library_list->text((int)i + 1));
}

TEST_F(library_page_test, starts_unticked_with_the_first_library_shown)
{
    EXPECT_EQ(0, at_start.ticked);
    EXPECT_EQ(0, at_start.all);
    EXPECT_EQ(0, at_start.none);
    // The name box shows the list's own text, not a copy.
    EXPECT_EQ(at_start.first_line, at_start.name_label);
    EXPECT_EQ(FL_WHEN_CHANGED, library_list->when());
    EXPECT_EQ((Fl_Callback *)on_library_list_change, library_list->callback());
    EXPECT_EQ((Fl_Callback *)on_all_libraries, all_button->callback());
    EXPECT_EQ((Fl_Callback *)on_no_libraries, none_button->callback());
}

TEST_F(library_page_test, line_lookup_and_selection_follow_names_exactly)
{
    struct {
        const char *name;
        int line;
    } lines[] = {{"Beacon", 1}, {"Alpha", 2}, {"Beacon", 1}, {"alpha", 5}, {"ALPHA", 0},
                 {"Orphan", 0}, {"Versioned", 0}, {"Alpha", 2}, {"Alph", 0},  {"", 0},
                 {"Drift", 4},  {"Drift", 4}};
    for (auto &c : lines)
        EXPECT_EQ(c.line, library_line(c.name)) << c.name;

    // Ticked as a click ticks: the list's callback follows each change.
    library_list->checked(2, 1);
    library_list->checked(4, 1);
    library_list->do_callback();
    struct {
        const char *name;
        bool selected;
    } selections[] = {{"Alpha", true},  {"Drift", true},   {"alpha", false}, {"ALPHA", false},
                      {"Beacon", false}, {"Orphan", false}, {"Crawl", false}, {"Drift", true}};
    for (auto &c : selections)
        EXPECT_EQ(c.selected, library_selected(c.name)) << c.name;
    // The selection follows every change of the ticks.
    library_list->checked(4, 0);
    library_list->do_callback();
    EXPECT_FALSE(library_selected("Drift"));
    EXPECT_TRUE(library_selected("Alpha"));
}

TEST_F(library_page_test, details_lay_out_the_column_by_the_picture_height)
{
    struct {
        const char *name;
        int picture_height; // as ImageMagick reads it, 0 without picture
        const char *description; // entry holding it, or nullptr
    } cases[] = {{"Beacon", -1, "libraries/Beacon.txt"},
                 {"Crawl", 0, "libraries/Crawl.txt"},
                 {"Drift", -1, nullptr},
                 {"Alpha", 0, nullptr}};
    for (auto &c : cases) {
        int height = c.picture_height;
        if (height < 0) {
            int status = -1;
            std::string out = run_command(
                "identify -format %h " + shell_quote(fixture(std::string("libraries/") + c.name + ".png")),
                &status);
            ASSERT_EQ(0, status);
            height = atoi(out.c_str());
            ASSERT_GT(height, 0);
        }
        int line = line_of(c.name);
        ASSERT_GT(line, 0) << c.name;
        show_library_details(line - 1);

        EXPECT_EQ(library_list->text(line), name_box->label()) << c.name;
        ASSERT_NE(nullptr, picture_box->image()) << c.name;
        EXPECT_EQ(height, picture_box->image()->h()) << c.name;
        EXPECT_EQ(236, picture_box->x());
        EXPECT_EQ(100, picture_box->y());
        EXPECT_EQ(244, picture_box->w());
        EXPECT_EQ(height, picture_box->h()) << c.name;
        EXPECT_EQ(236, spacer_box->x());
        EXPECT_EQ(100 + height, spacer_box->y()) << c.name;
        EXPECT_EQ(244, spacer_box->w());
        EXPECT_EQ(12, spacer_box->h());
        EXPECT_EQ(236, description_box->x());
        EXPECT_EQ(112 + height, description_box->y()) << c.name;
        EXPECT_EQ(244, description_box->w());
        EXPECT_EQ(170 - height, description_box->h()) << c.name;

        std::string expected;
        if (c.description) {
            expected = read_file(fixture(c.description));
            if (expected.size() > 1023)
                expected.resize(1023);
        }
        ASSERT_NE(nullptr, description_box->label());
        EXPECT_EQ(expected, std::string(description_box->label())) << c.name;
    }
    // The picture 110 pixels high leaves 60 for the description; the long
    // description is cut at 1023 bytes.
    show_library_details(line_of("Beacon") - 1);
    EXPECT_EQ(60, description_box->h());
    show_library_details(line_of("Crawl") - 1);
    EXPECT_GT(read_file(fixture("libraries/Crawl.txt")).size(), 1023u);
    EXPECT_EQ(1023u, strlen(description_box->label()));
    EXPECT_EQ(112, description_box->y());
}

TEST_F(library_page_test, index_past_the_lines_shows_nothing_or_changes_nothing)
{
    int count = library_list->nitems();
    // One past the last line and -1: no library, so empty details.
    for (int index : {count, -1}) {
        show_library_details(0);
        show_library_details(index);
        EXPECT_STREQ("", name_box->label()) << index;
        EXPECT_EQ(0, picture_box->image()->h()) << index;
        EXPECT_EQ(0, picture_box->h()) << index;
        EXPECT_EQ(112, description_box->y()) << index;
        EXPECT_STREQ("", description_box->label()) << index;
    }
    // Further out nothing changes at all.
    show_library_details(0);
    const char *name = name_box->label();
    Fl_Image *picture = picture_box->image();
    int description_y = description_box->y();
    show_library_details(count + 1);
    show_library_details(count + 50);
    EXPECT_EQ(name, name_box->label());
    EXPECT_EQ(picture, picture_box->image());
    EXPECT_EQ(description_y, description_box->y());
}

TEST_F(library_page_test, all_and_none_buttons)
{
    int count = library_list->nitems();
    show_library_details(line_of("Crawl") - 1);
    const char *shown = name_box->label();

    click(all_button); // on: every line ticked, None off
    EXPECT_EQ(1, all_button->value());
    EXPECT_EQ(count, library_list->nchecked());
    for (int i = 1; i <= count; i++) {
        EXPECT_EQ(1, library_list->checked(i)) << i;
        EXPECT_TRUE(library_selected(library_list->text(i))) << i;
    }
    // Ticking through the button does not run the list's callback.
    EXPECT_EQ(shown, name_box->label());

    click(all_button); // off again: the ticks stay as they were
    EXPECT_EQ(0, all_button->value());
    EXPECT_EQ(count, library_list->nchecked());

    click(all_button);
    click(none_button); // on: every line unticked, All off
    EXPECT_EQ(1, none_button->value());
    EXPECT_EQ(0, all_button->value());
    EXPECT_EQ(0, library_list->nchecked());
    for (int i = 1; i <= count; i++)
        EXPECT_FALSE(library_selected(library_list->text(i))) << i;

    click(none_button); // off: nothing else happens
    EXPECT_EQ(0, none_button->value());
    EXPECT_EQ(0, library_list->nchecked());

    library_list->checked(3, 1);
    none_button->value(1);
    click(all_button); // All on turns None off
    EXPECT_EQ(0, none_button->value());
    EXPECT_EQ(count, library_list->nchecked());
    EXPECT_EQ(shown, name_box->label());
}

TEST_F(library_page_test, list_change_sets_the_buttons_from_the_ticks)
{
    int count = library_list->nitems();
    struct {
        int ticked; // lines 1..ticked are ticked
        int all, none;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {count - 1, 0, 0}, {count, 1, 0}, {0, 0, 1}};
    for (auto &c : cases) {
        library_list->check_none();
        for (int i = 1; i <= c.ticked; i++)
            library_list->checked(i, 1);
        all_button->value(!c.all);
        none_button->value(!c.none);
        library_list->do_callback();
        EXPECT_EQ(c.all, all_button->value()) << c.ticked;
        EXPECT_EQ(c.none, none_button->value()) << c.ticked;
    }
}

// By keyboard: Shift+Tab from All gives the list the focus, without a
// change; Up and Down move the current line and Space ticks it, each through
// the list's callback, so the selection, the buttons and the details follow
// as after a click.
TEST_F(library_page_test, keys_move_the_current_line_and_tick_it)
{
    library_list->deselect();
    // The toolkit's own hand-over of the focus, as on showing the page, goes past it.
    Fl::e_number = FL_SHOW;
    EXPECT_FALSE(library_list->take_focus());
    ASSERT_TRUE(all_button->take_focus());
    press_key(wizard_window, FL_Tab, FL_SHIFT);
    ASSERT_EQ(library_list, Fl::focus());
    EXPECT_EQ(0, library_list->value());
    EXPECT_EQ(0, none_button->value()) << "the focus alone runs no callback";
    struct {
        int key;
        int current;
        std::vector<int> ticked;
    } steps[] = {
        {FL_Down, 1, {}},      {FL_Down, 2, {}}, {' ', 2, {2}},     {FL_Up, 1, {2}},
        {FL_Up, 1, {2}},  // nothing above the first line
        {' ', 1, {1, 2}},      {' ', 1, {2}},
    };
    int count = library_list->nitems();
    ASSERT_GE(count, 2);
    for (const auto &step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key) + " to line " + std::to_string(step.current));
        press_key(wizard_window, step.key);
        EXPECT_EQ(step.current, library_list->value());
        for (int line = 1; line <= count; line++) {
            bool ticked = std::find(step.ticked.begin(), step.ticked.end(), line) != step.ticked.end();
            EXPECT_EQ(ticked, library_list->checked(line) != 0) << line;
            EXPECT_EQ(ticked, library_selected(library_list->text(line))) << line;
        }
        EXPECT_STREQ(library_list->text(step.current), name_box->label());
        EXPECT_EQ(step.ticked.empty() ? 1 : 0, none_button->value());
    }
    // Down stops at the last line; Space there ticks it and turns All on
    // once every line is ticked.
    for (int i = 0; i < count + 2; i++)
        press_key(wizard_window, FL_Down);
    EXPECT_EQ(count, library_list->value());
    for (int line = 1; line <= count; line++)
        library_list->checked(line, line != count);
    press_key(wizard_window, ' ');
    EXPECT_EQ(count, library_list->nchecked());
    EXPECT_EQ(1, all_button->value());
    // With no current line, Space ticks the first.
    library_list->check_none();
    library_list->deselect();
    press_key(wizard_window, ' ');
    EXPECT_EQ(1, library_list->value());
    EXPECT_EQ(1, library_list->checked(1));
    EXPECT_TRUE(library_selected(library_list->text(1)));
}

// Real clicks through the X server: a click on a line ticks it and makes it
// the current line, whose details the page then shows.
TEST_F(library_page_test, clicks_on_lines_tick_them_and_show_their_details)
{
    wizard_window->show();
    for (int i = 0; i < 200 && !wizard_window->shown(); i++)
        Fl::wait(0.05);
    for (int i = 0; i < 20; i++)
        Fl::wait(0.01);
    ASSERT_TRUE(wizard_window->shown());
    unsigned long window = (unsigned long)fl_xid(wizard_window);
    int count = library_list->nitems();
    int line_height = library_list->textsize() + 2;

    auto click_at = [&](int x, int y) {
        int status = -1;
        run_command("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) +
                        " " + std::to_string(y) + " click 1",
                    &status);
        ASSERT_EQ(0, status);
        XSync(fl_display, False);
        for (int i = 0; i < 20; i++)
            Fl::wait(0.02);
    };
    auto click_line = [&](int line) { click_at(40, 100 + 3 + (line - 1) * line_height + line_height / 2); };

    for (int line = 1; line <= count; line++) {
        click_line(line);
        EXPECT_EQ(line, library_list->value());
        EXPECT_EQ(1, library_list->checked(line)) << line;
        EXPECT_TRUE(library_selected(library_list->text(line))) << line;
        EXPECT_EQ(library_list->text(line), name_box->label()) << line;
        EXPECT_EQ(0, none_button->value());
        EXPECT_EQ(line == count ? 1 : 0, all_button->value()) << line;
    }
    // Unticking every line by hand ends with None on and All off.
    for (int line = count; line >= 1; line--)
        click_line(line);
    EXPECT_EQ(0, library_list->nchecked());
    EXPECT_EQ(1, none_button->value());
    EXPECT_EQ(0, all_button->value());
    EXPECT_FALSE(library_selected(library_list->text(1)));

    // The All button by a real click.
    click_at(36 + 8, 74 + 8);
    EXPECT_EQ(1, all_button->value());
    EXPECT_EQ(count, library_list->nchecked());
    EXPECT_EQ(0, none_button->value());
    wizard_window->hide();
    Fl::wait(0.01);
}

} // namespace
