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

#include "ui/library_browser.h"
#include "ui/library_page.h"
#include "install/library_selection.h"
#include "key_press.h"
#include "ui/pages.h"
#include "ui/wizard.h"
#include "test_support.h"

namespace {

// The wizard whose library page the test builds, alone in a window.
struct wizard *w = new wizard();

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
        if (w->window)
            return;
        w->window = new Fl_Window(500, 360, "library page");
        build_library_page(w);
        w->window->end();
        at_start = {w->library.list->nchecked(), w->library.all->value(), w->library.none->value(),
                    w->library.name->label(), w->library.list->text(1)};
    }

    // Each test starts with nothing ticked and both buttons off.
    void SetUp() override
    {
        w->library.list->check_none();
        w->library.all->value(0);
        w->library.none->value(0);
    }

    static int line_of(const char *name)
    {
        for (int i = 1; i <= w->library.list->nitems(); i++)
            if (strcmp(w->library.list->text(i), name) == 0)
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
    ASSERT_EQ((int)expected.size(), w->library.list->nitems());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_STREQ(expected[i].c_str(), w->library.list->text((int)i + 1));
}

TEST_F(library_page_test, starts_unticked_with_the_first_library_shown)
{
    EXPECT_EQ(0, at_start.ticked);
    EXPECT_EQ(0, at_start.all);
    EXPECT_EQ(0, at_start.none);
    // The name box shows the list's own text, not a copy.
    EXPECT_EQ(at_start.first_line, at_start.name_label);
    EXPECT_EQ(FL_WHEN_CHANGED, w->library.list->when());
    EXPECT_EQ((Fl_Callback *)on_library_list_change, w->library.list->callback());
    EXPECT_EQ((Fl_Callback *)on_all_libraries, w->library.all->callback());
    EXPECT_EQ((Fl_Callback *)on_no_libraries, w->library.none->callback());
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
        EXPECT_EQ(c.line, library_line(w, c.name)) << c.name;

    // Ticked as a click ticks: the list's callback follows each change.
    w->library.list->checked(2, 1);
    w->library.list->checked(4, 1);
    w->library.list->do_callback();
    struct {
        const char *name;
        bool selected;
    } selections[] = {{"Alpha", true},  {"Drift", true},   {"alpha", false}, {"ALPHA", false},
                      {"Beacon", false}, {"Orphan", false}, {"Crawl", false}, {"Drift", true}};
    for (auto &c : selections)
        EXPECT_EQ(c.selected, library_selected(&w->inputs.libraries, c.name)) << c.name;
    // The selection follows every change of the ticks.
    w->library.list->checked(4, 0);
    w->library.list->do_callback();
    EXPECT_FALSE(library_selected(&w->inputs.libraries, "Drift"));
    EXPECT_TRUE(library_selected(&w->inputs.libraries, "Alpha"));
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
        show_library_details(w, line - 1);

        EXPECT_EQ(w->library.list->text(line), w->library.name->label()) << c.name;
        ASSERT_NE(nullptr, w->library.picture->image()) << c.name;
        EXPECT_EQ(height, w->library.picture->image()->h()) << c.name;
        EXPECT_EQ(236, w->library.picture->x());
        EXPECT_EQ(100, w->library.picture->y());
        EXPECT_EQ(244, w->library.picture->w());
        EXPECT_EQ(height, w->library.picture->h()) << c.name;
        EXPECT_EQ(236, w->library.spacer->x());
        EXPECT_EQ(100 + height, w->library.spacer->y()) << c.name;
        EXPECT_EQ(244, w->library.spacer->w());
        EXPECT_EQ(12, w->library.spacer->h());
        EXPECT_EQ(236, w->library.description->x());
        EXPECT_EQ(112 + height, w->library.description->y()) << c.name;
        EXPECT_EQ(244, w->library.description->w());
        EXPECT_EQ(170 - height, w->library.description->h()) << c.name;

        std::string expected;
        if (c.description) {
            expected = read_file(fixture(c.description));
            if (expected.size() > 1023)
                expected.resize(1023);
        }
        ASSERT_NE(nullptr, w->library.description->label());
        EXPECT_EQ(expected, std::string(w->library.description->label())) << c.name;
    }
    // The picture 110 pixels high leaves 60 for the description; the long
    // description is cut at 1023 bytes.
    show_library_details(w, line_of("Beacon") - 1);
    EXPECT_EQ(60, w->library.description->h());
    show_library_details(w, line_of("Crawl") - 1);
    EXPECT_GT(read_file(fixture("libraries/Crawl.txt")).size(), 1023u);
    EXPECT_EQ(1023u, strlen(w->library.description->label()));
    EXPECT_EQ(112, w->library.description->y());
}

TEST_F(library_page_test, index_past_the_lines_shows_nothing_or_changes_nothing)
{
    int count = w->library.list->nitems();
    // One past the last line and -1: no library, so empty details.
    for (int index : {count, -1}) {
        show_library_details(w, 0);
        show_library_details(w, index);
        EXPECT_STREQ("", w->library.name->label()) << index;
        EXPECT_EQ(0, w->library.picture->image()->h()) << index;
        EXPECT_EQ(0, w->library.picture->h()) << index;
        EXPECT_EQ(112, w->library.description->y()) << index;
        EXPECT_STREQ("", w->library.description->label()) << index;
    }
    // Further out nothing changes at all.
    show_library_details(w, 0);
    const char *name = w->library.name->label();
    Fl_Image *picture = w->library.picture->image();
    int description_y = w->library.description->y();
    show_library_details(w, count + 1);
    show_library_details(w, count + 50);
    EXPECT_EQ(name, w->library.name->label());
    EXPECT_EQ(picture, w->library.picture->image());
    EXPECT_EQ(description_y, w->library.description->y());
}

TEST_F(library_page_test, all_and_none_buttons)
{
    int count = w->library.list->nitems();
    show_library_details(w, line_of("Crawl") - 1);
    const char *shown = w->library.name->label();

    click(w->library.all); // on: every line ticked, None off
    EXPECT_EQ(1, w->library.all->value());
    EXPECT_EQ(count, w->library.list->nchecked());
    for (int i = 1; i <= count; i++) {
        EXPECT_EQ(1, w->library.list->checked(i)) << i;
        EXPECT_TRUE(library_selected(&w->inputs.libraries, w->library.list->text(i))) << i;
    }
    // Ticking through the button does not run the list's callback.
    EXPECT_EQ(shown, w->library.name->label());

    click(w->library.all); // off again: the ticks stay as they were
    EXPECT_EQ(0, w->library.all->value());
    EXPECT_EQ(count, w->library.list->nchecked());

    click(w->library.all);
    click(w->library.none); // on: every line unticked, All off
    EXPECT_EQ(1, w->library.none->value());
    EXPECT_EQ(0, w->library.all->value());
    EXPECT_EQ(0, w->library.list->nchecked());
    for (int i = 1; i <= count; i++)
        EXPECT_FALSE(library_selected(&w->inputs.libraries, w->library.list->text(i))) << i;

    click(w->library.none); // off: nothing else happens
    EXPECT_EQ(0, w->library.none->value());
    EXPECT_EQ(0, w->library.list->nchecked());

    w->library.list->checked(3, 1);
    w->library.none->value(1);
    click(w->library.all); // All on turns None off
    EXPECT_EQ(0, w->library.none->value());
    EXPECT_EQ(count, w->library.list->nchecked());
    EXPECT_EQ(shown, w->library.name->label());
}

TEST_F(library_page_test, list_change_sets_the_buttons_from_the_ticks)
{
    int count = w->library.list->nitems();
    struct {
        int ticked; // lines 1..ticked are ticked
        int all, none;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {count - 1, 0, 0}, {count, 1, 0}, {0, 0, 1}};
    for (auto &c : cases) {
        w->library.list->check_none();
        for (int i = 1; i <= c.ticked; i++)
            w->library.list->checked(i, 1);
        w->library.all->value(!c.all);
        w->library.none->value(!c.none);
        w->library.list->do_callback();
        EXPECT_EQ(c.all, w->library.all->value()) << c.ticked;
        EXPECT_EQ(c.none, w->library.none->value()) << c.ticked;
    }
}

// By keyboard: Shift+Tab from All gives the list the focus, without a
// change; Up and Down move the current line and Space ticks it, each through
// the list's callback, so the selection, the buttons and the details follow
// as after a click.
TEST_F(library_page_test, keys_move_the_current_line_and_tick_it)
{
    w->library.list->deselect();
    // The toolkit's own hand-over of the focus, as on showing the page, goes past it.
    Fl::e_number = FL_SHOW;
    EXPECT_FALSE(w->library.list->take_focus());
    ASSERT_TRUE(w->library.all->take_focus());
    press_key(w->window, FL_Tab, FL_SHIFT);
    ASSERT_EQ(w->library.list, Fl::focus());
    EXPECT_EQ(0, w->library.list->value());
    EXPECT_EQ(0, w->library.none->value()) << "the focus alone runs no callback";
    struct {
        int key;
        int current;
        std::vector<int> ticked;
    } steps[] = {
        {FL_Down, 1, {}},      {FL_Down, 2, {}}, {' ', 2, {2}},     {FL_Up, 1, {2}},
        {FL_Up, 1, {2}},  // nothing above the first line
        {' ', 1, {1, 2}},      {' ', 1, {2}},
    };
    int count = w->library.list->nitems();
    ASSERT_GE(count, 2);
    for (const auto &step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key) + " to line " + std::to_string(step.current));
        press_key(w->window, step.key);
        EXPECT_EQ(step.current, w->library.list->value());
        for (int line = 1; line <= count; line++) {
            bool ticked = std::find(step.ticked.begin(), step.ticked.end(), line) != step.ticked.end();
            EXPECT_EQ(ticked, w->library.list->checked(line) != 0) << line;
            EXPECT_EQ(ticked, library_selected(&w->inputs.libraries, w->library.list->text(line))) << line;
        }
        EXPECT_STREQ(w->library.list->text(step.current), w->library.name->label());
        EXPECT_EQ(step.ticked.empty() ? 1 : 0, w->library.none->value());
    }
    // Down stops at the last line; Space there ticks it and turns All on
    // once every line is ticked.
    for (int i = 0; i < count + 2; i++)
        press_key(w->window, FL_Down);
    EXPECT_EQ(count, w->library.list->value());
    for (int line = 1; line <= count; line++)
        w->library.list->checked(line, line != count);
    press_key(w->window, ' ');
    EXPECT_EQ(count, w->library.list->nchecked());
    EXPECT_EQ(1, w->library.all->value());
    // With no current line, Space ticks the first.
    w->library.list->check_none();
    w->library.list->deselect();
    press_key(w->window, ' ');
    EXPECT_EQ(1, w->library.list->value());
    EXPECT_EQ(1, w->library.list->checked(1));
    EXPECT_TRUE(library_selected(&w->inputs.libraries, w->library.list->text(1)));
}

// Real clicks through the X server: a click on a line ticks it and makes it
// the current line, whose details the page then shows.
TEST_F(library_page_test, clicks_on_lines_tick_them_and_show_their_details)
{
    w->window->show();
    for (int i = 0; i < 200 && !w->window->shown(); i++)
        Fl::wait(0.05);
    for (int i = 0; i < 20; i++)
        Fl::wait(0.01);
    ASSERT_TRUE(w->window->shown());
    unsigned long window = (unsigned long)fl_xid(w->window);
    int count = w->library.list->nitems();
    int line_height = w->library.list->textsize() + 2;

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
        EXPECT_EQ(line, w->library.list->value());
        EXPECT_EQ(1, w->library.list->checked(line)) << line;
        EXPECT_TRUE(library_selected(&w->inputs.libraries, w->library.list->text(line))) << line;
        EXPECT_EQ(w->library.list->text(line), w->library.name->label()) << line;
        EXPECT_EQ(0, w->library.none->value());
        EXPECT_EQ(line == count ? 1 : 0, w->library.all->value()) << line;
    }
    // Unticking every line by hand ends with None on and All off.
    for (int line = count; line >= 1; line--)
        click_line(line);
    EXPECT_EQ(0, w->library.list->nchecked());
    EXPECT_EQ(1, w->library.none->value());
    EXPECT_EQ(0, w->library.all->value());
    EXPECT_FALSE(library_selected(&w->inputs.libraries, w->library.list->text(1)));

    // The All button by a real click.
    click_at(36 + 8, 74 + 8);
    EXPECT_EQ(1, w->library.all->value());
    EXPECT_EQ(count, w->library.list->nchecked());
    EXPECT_EQ(0, w->library.none->value());
    w->window->hide();
    Fl::wait(0.01);
}

} // namespace
