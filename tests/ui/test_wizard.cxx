// The wizard window against its layout tables, and stepping between pages.
// Runs under an X server (Xvfb in CI): text is measured for the labels.
#include <math.h>
#include <string.h>

#include <string>
#include <typeinfo>
#include <vector>

// Before FLTK, whose X11 headers define None as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "ui/install_page.h"
#include "ui/library_browser.h"
#include "ui/library_page.h"
#include "key_press.h"
#include "payload/catalogue.h"
#include "ui/pages.h"
#include "ui/wizard.h"
#include "test_support.h"

namespace {

// The window that the tests share, built once.
struct wizard *w;

// All four bits are compared at once by check_page, so a box that loses one of them fails.
// FL_ALIGN_INSIDE matters most: without it FLTK draws the label outside the widget's rectangle.
const Fl_Align wrap = FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;
const Fl_Align left_inside = FL_ALIGN_LEFT | FL_ALIGN_INSIDE;

// The order is tied to the names array in kind_name, which is indexed by these values, so a new
// kind needs its name at the same position there. BOX and LABEL are both plain Fl_Box widgets;
// they differ in how check_page works out the expected geometry.
enum kind { BOX, LABEL, BUTTON, ROUND, CHOICE, FILE_BROWSER, CHECK_BROWSER, PROGRESS, TEXT_DISPLAY };
// Each value stands for a pair of flags, active() and visible(). HIDDEN means hidden with the
// active flag still set, HIDDEN_INACTIVE means both are off, and ANY skips both checks. The two
// calls read the widget's own flags and not its parents', so a page can be checked while the
// wizard shows another one.
enum state { ACTIVE, INACTIVE, HIDDEN_INACTIVE, HIDDEN, ANY };

// One row of a page's layout table. For LABEL rows x and y are what the label
// was made with and w is 1 when it is centred; the box itself is measured.
struct row {
    kind k;
    int x, y, w, h;
    const char *label;  // NULL: not checked
    Fl_Boxtype box;
    Fl_Font font;
    int size;
    Fl_Align align;
    state st;
    Fl_Color color;
    Fl_Callback *cb;  // NULL: not checked
};

// The colour an FLTK widget has until something sets another. Browsers and the progress bar start
// from FL_BACKGROUND2_COLOR instead, so their rows name that.
const Fl_Color DEFAULT = FL_BACKGROUND_COLOR;

// The centred flag travels in the w field and h stays 0, because check_page measures the size of a
// label from its font and text. With centred set, x is the middle of the text and not its left
// edge.
row label(int x, int y, Fl_Font font, int size, int centred, const char *text)
{
    return {LABEL, x, y, centred, 0, text, FL_NO_BOX, font, size,
            centred ? (Fl_Align)FL_ALIGN_CENTER : left_inside, ACTIVE, DEFAULT, nullptr};
}

// The text is left unchecked and the font and alignment are FLTK's defaults. Where a box carries
// text, the tests take this row and overwrite label, size or align before putting it in the table.
row box(int x, int y, int w, int h, Fl_Boxtype b, Fl_Color color = DEFAULT)
{
    return {BOX, x, y, w, h, nullptr, b, FL_HELVETICA, 14, FL_ALIGN_CENTER, ACTIVE, color, nullptr};
}

// The buttons of the bottom row share y 323 and the size 90 by 26, so a table gives just what
// differs. The test of the Enter key relies on that y as well, to find a page's forward button.
row button(int x, const char *text, state st, Fl_Callback *cb)
{
    return {BUTTON, x, 323, 90, 26, text, FL_UP_BOX, FL_HELVETICA, 14, FL_ALIGN_CENTER, st, DEFAULT, cb};
}

// Five rows, so on a page that begins with the header its own widgets start at child 5, and the
// picture corner at x 400 is child 3. The fixed child numbers in the tests below count on this;
// adding a row here shifts them all.
std::vector<row> header(const char *title, const char *subtitle)
{
    return {
        box(0, 0, 400, 60, FL_FLAT_BOX, FL_WHITE),
        label(10, 6, FL_HELVETICA_BOLD, 16, 0, title),
        label(16, 32, FL_HELVETICA, 16, 0, subtitle),
        box(400, 0, 100, 60, FL_FLAT_BOX),
        box(0, 60, 500, 2, FL_THIN_DOWN_BOX),
    };
}

// Joins two parts of a table in order, and the order is part of the check: row i is compared with
// child i. The left side is taken by value, so appending to it does not change the caller's
// vector.
std::vector<row> operator+(std::vector<row> a, const std::vector<row> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Used for the trace text of a failed row. The array has one entry for each enumerator of kind, in
// the same order, and the index is not range-checked.
const char *kind_name(kind k)
{
    static const char *const names[] = {"box", "label", "button", "round button",
                                        "choice", "file browser", "check browser", "progress", "text display"};
    return names[k];
}

// Compares the exact class and not just the base. A dynamic_cast would let an Fl_Round_Button pass
// as an Fl_Button, since it derives from it, and a table could then no longer tell the two apart.
bool kind_matches(Fl_Widget *w, kind k)
{
    switch (k) {
    case BOX:
    case LABEL:
        return typeid(*w) == typeid(Fl_Box);
    case BUTTON:
        return typeid(*w) == typeid(Fl_Button);
    case ROUND:
        return typeid(*w) == typeid(Fl_Round_Button);
    case CHOICE:
        return typeid(*w) == typeid(Fl_Choice);
    case FILE_BROWSER:
        return typeid(*w) == typeid(Fl_File_Browser);
    case CHECK_BROWSER:
        // The toolkit's check browser, which the keyboard reaches too.
        return typeid(*w) == typeid(library_browser);
    case PROGRESS:
        return typeid(*w) == typeid(Fl_Progress);
    case TEXT_DISPLAY:
        return typeid(*w) == typeid(Fl_Text_Display);
    }
    // Reached for a value outside the enumeration, which then fails the row's check.
    return false;
}

// Compares the children of a page with the rows by position. The differences are EXPECT failures,
// so one run reports every wrong field of every widget, each under a trace that gives the widget's
// number counted from 1.
void check_page(Fl_Group *page, const std::vector<row> &rows)
{
    // A wrong count returns from check_page at once, so the loop cannot ask for a child that does
    // not exist. It does not end the calling test, whose later lines still run.
    ASSERT_EQ(page->children(), (int)rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        const row &r = rows[i];
        // Hides the wizard pointer of the same name for the rest of the loop; here w is the widget
        // under test.
        Fl_Widget *w = page->child((int)i);
        SCOPED_TRACE("widget " + std::to_string(i + 1) + " (" + kind_name(r.k) + " " +
                     (r.label ? r.label : "") + ")");
        EXPECT_TRUE(kind_matches(w, r.k)) << typeid(*w).name();
        if (r.k == LABEL) {
            // A label is sized to its text: ceil(W) + 1 wide, line height plus
            // one more descent high, centred on x or starting there.
            fl_font(r.font, r.size);
            // fl_width measures with the current font, so the fl_font call just above has to come
            // first. The text is the widget's own label, which lets a row with a NULL label still
            // check the size.
            double width = fl_width(w->label());
            // For a centred label half the width is rounded up. With x 323 and a measured width of
            // 41.2, ceil(20.6) is 21, so the box starts at 302 and is ceil(41.2) + 1 = 43 wide.
            int left = r.w ? r.x - (int)ceil(width / 2) : r.x;
            EXPECT_EQ(w->x(), left);
            EXPECT_EQ(w->y(), r.y);
            // This one label is wider than its present text, since the box has to hold the longest
            // line shown later. The width is replaced after left was worked out, which does no
            // harm because this row is not centred and left is simply r.x.
            if (r.label && strcmp(r.label, "Click Install to begin") == 0) {
                // measured for the longest text it shows
                width = fl_width("Files to be installed:............");
            }
            EXPECT_EQ(w->w(), (int)ceil(width) + 1);
            EXPECT_EQ(w->h(), fl_height() + fl_descent());
        } else {
            EXPECT_EQ(w->x(), r.x);
            EXPECT_EQ(w->y(), r.y);
            EXPECT_EQ(w->w(), r.w);
            EXPECT_EQ(w->h(), r.h);
        }
        // A widget without a label counts as one with an empty label, so a row with "" accepts
        // both. A NULL in the row leaves the text out of the check.
        if (r.label) {
            EXPECT_STREQ(w->label() ? w->label() : "", r.label);
        }
        // The box type is compared for these two kinds alone. The value in the rows of buttons,
        // browsers, the choice and the progress bar is there to fill the field and is not checked.
        if (r.k == BOX || r.k == LABEL) {
            EXPECT_EQ(w->box(), r.box);
        }
        EXPECT_EQ(w->labelfont(), r.font);
        EXPECT_EQ(w->labelsize(), r.size);
        EXPECT_EQ(w->align(), r.align);
        EXPECT_EQ(w->color(), r.color);
        if (r.st != ANY) {
            // ACTIVE and HIDDEN both expect the active flag; the next line expects the visible
            // flag for ACTIVE and INACTIVE. Comparing with != 0 turns FLTK's integer flags into
            // bool first.
            EXPECT_EQ(w->active() != 0, r.st == ACTIVE || r.st == HIDDEN);
            EXPECT_EQ(w->visible() != 0, r.st != HIDDEN_INACTIVE && r.st != HIDDEN);
        }
        if (r.cb) {
            EXPECT_EQ(w->callback(), r.cb);
        }
    }
}

// One wizard serves all the tests, and SetUp puts back nothing but the current page. A test that
// activates, shows or rewires a control therefore has to undo it, or the layout tables fail when
// they run after it.
class Wizard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The display has to be open before the window is built, because building it measures
        // label text and that needs a connection to the X server.
        fl_open_display();
        w = build_wizard();
    }
    void SetUp() override
    {
        // Steps back one page at a time whatever page the last test ended on. The loop ends
        // because the welcome page is the first child, where prev() can go no further.
        while (w->pages->value() != w->welcome_page)
            w->pages->prev();
    }
    // The cast is unchecked. WindowAndPages verifies that each of the six children is exactly an
    // Fl_Group.
    Fl_Group *page(int i) { return (Fl_Group *)w->pages->child(i); }
};

}  // namespace

TEST_F(Wizard, WindowAndPages)
{
    EXPECT_EQ(w->window->w(), 500);
    EXPECT_EQ(w->window->h(), 360);
    EXPECT_STREQ(w->window->label(), "Zorvikware 0.99 Installer");
    // With no resizable widget FLTK does not stretch the contents, so the fixed coordinates in the
    // tables hold.
    EXPECT_EQ(w->window->resizable(), nullptr);
    ASSERT_EQ(w->window->children(), 1);
    EXPECT_EQ(w->window->child(0), w->pages);
    EXPECT_EQ(w->pages->x(), 0);
    EXPECT_EQ(w->pages->y(), 0);
    EXPECT_EQ(w->pages->w(), 500);
    EXPECT_EQ(w->pages->h(), 360);
    EXPECT_EQ(w->pages->box(), FL_THIN_UP_BOX);
    ASSERT_EQ(w->pages->children(), 6);
    // Every page fills the whole window and draws no box of its own; the pages lie on top of each
    // other and the wizard shows one at a time.
    for (int i = 0; i < 6; i++) {
        Fl_Widget *p = w->pages->child(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(typeid(*p) == typeid(Fl_Group));
        EXPECT_EQ(p->x(), 0);
        EXPECT_EQ(p->y(), 0);
        EXPECT_EQ(p->w(), 500);
        EXPECT_EQ(p->h(), 360);
        EXPECT_EQ(p->box(), FL_NO_BOX);
    }
    EXPECT_EQ(page(0), w->welcome_page);
    EXPECT_EQ(page(2), w->folder.group);
    EXPECT_EQ(page(3), w->library.group);
    EXPECT_EQ(w->pages->value(), w->welcome_page);
}

TEST_F(Wizard, WelcomePage)
{
    // The helper gives a centred box without text, so the label and the wrapping alignment are set
    // afterwards.
    row intro = box(176, 244, 292, 130, FL_NO_BOX);
    intro.label = "This installer adds files to your Arduino software so you can build and run sketches on Zorvik.";
    intro.align = wrap;
    // The rows stand in the order in which the children were added, which also decides the Tab
    // order. Cancel is child 12 here, the number that the quit test uses.
    check_page(page(0), {
                            box(0, 0, 144, 312, FL_FLAT_BOX),
                            box(144, 0, 356, 312, FL_FLAT_BOX, FL_WHITE),
                            box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
                            box(144, 0, 2, 312, FL_THIN_DOWN_BOX),
                            label(323, 6, FL_HELVETICA_BOLD, 30, 1, "Zorvikware"),
                            label(323, 48, FL_HELVETICA, 12, 1, "Version 0.99"),
                            box(162, 76, 320, 113, FL_THIN_DOWN_BOX),
                            label(323, 196, FL_HELVETICA, 12, 1, "for Arduino"),
                            label(323, 212, FL_HELVETICA, 12, 1, nullptr),  // supported releases
                            intro,
                            button(160, "Back", INACTIVE, on_back),
                            button(260, "Next", ACTIVE, on_next),
                            button(390, "Cancel", ACTIVE, on_quit),
                        });
}

TEST_F(Wizard, DriverPage)
{
    // The white box that reports on the driver. Its long text needs the wrapping alignment to stay
    // within 436 pixels.
    row status = box(32, 92, 436, 152, FL_THIN_DOWN_BOX, FL_WHITE);
    status.label =
        "Checking if the USB Serial driver is already installed.\n\nThis may take a few moments....\n\n"
        "Ok, let be honest, on a slow netbook this can take 15+ minutes.  It may seem like this program "
        "has crashed, but Windows will eventually finish scanning its registry.  Please be patient, "
        "maybe go get a cup of coffee... eventually this will finish!";
    status.align = wrap;
    // Skip starts both hidden and inactive. Its callback is NULL in the row and so is not
    // compared.
    row skip = {BUTTON, 320, 260, 150, 26, "Skip Driver Install", FL_UP_BOX, FL_HELVETICA, 14,
                FL_ALIGN_CENTER, HIDDEN_INACTIVE, DEFAULT, nullptr};
    // Starts as a copy of skip, so both buttons share y, height and the hidden, inactive state;
    // position, width and text are then replaced.
    row update = skip;
    update.x = 30;
    update.w = 120;
    update.label = "Update Driver";
    check_page(page(1), header("Virtual Serial Driver", "Install support for USB Serial") +
                            std::vector<row>{
                                status,
                                box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
                                button(160, "Back", INACTIVE, on_back),
                                button(390, "Cancel", INACTIVE, on_quit),
                                button(260, "Next", INACTIVE, on_next),
                                skip,
                                update,
                            });
    // The table proves what the widgets look like; these lines prove that the wizard's fields
    // point at those same widgets and not at others of the same kind.
    EXPECT_EQ(page(1)->child(5), w->driver.status);
    EXPECT_EQ(page(1)->child(7), w->driver.back);
    EXPECT_EQ(page(1)->child(8), w->driver.cancel);
    EXPECT_EQ(page(1)->child(9), w->driver.next);
    EXPECT_EQ(page(1)->child(10), w->driver.skip);
    EXPECT_EQ(page(1)->child(11), w->driver.update);
    // Child 3 is the corner box from the header on both pages. Comparing the pointers shows that
    // the image object is shared, not merely alike.
    EXPECT_EQ(page(1)->child(3)->image(), page(2)->child(3)->image()) << "one corner picture for all";
}

TEST_F(Wizard, FolderPage)
{
    // The empty label matches a choice with no label at all. FL_ALIGN_LEFT and FL_ALIGN_BOTTOM in
    // the row below are the toolkit's defaults for these two classes.
    row choice = {CHOICE, 32, 75, 436, 30, "", FL_DOWN_BOX, FL_HELVETICA, 14, FL_ALIGN_LEFT, ACTIVE,
                  DEFAULT, nullptr};
    row browser = {FILE_BROWSER, 32, 112, 436, 186, "", FL_NO_BOX, FL_HELVETICA, 14, FL_ALIGN_BOTTOM,
                   ACTIVE, FL_BACKGROUND2_COLOR, nullptr};
    // Whether Next is active is left out of the comparison. The Tab test leaves this button
    // active, so the table holds before and after it.
    row next = button(260, "Next", ANY, on_next);
    check_page(page(2), header("Select Arduino Folder", "Choose Arduino location to install Zorvikware") +
                            std::vector<row>{
                                choice,
                                browser,
                                box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
                                button(160, "Back", ACTIVE, on_back),
                                button(390, "Cancel", ACTIVE, on_quit),
                                next,
                            });
    // A hold browser keeps one line selected after the mouse is released. With the next check it
    // makes this a list from which one directory is picked.
    EXPECT_EQ(w->folder.browser->type(), FL_HOLD_BROWSER);
    EXPECT_EQ(w->folder.browser->filetype(), Fl_File_Browser::DIRECTORIES);
    EXPECT_EQ(page(2)->child(5), w->folder.path_choice);
    EXPECT_EQ(page(2)->child(6), w->folder.browser);
    EXPECT_EQ(page(2)->child(10), w->folder.next);
}

TEST_F(Wizard, LibraryPage)
{
    row list = {CHECK_BROWSER, 16, 100, 200, 180, "", FL_NO_BOX, FL_HELVETICA, 14, FL_ALIGN_BOTTOM,
                ACTIVE, FL_BACKGROUND2_COLOR, nullptr};
    row all = {ROUND, 36, 74, 70, 16, "All", FL_NO_BOX, FL_HELVETICA, 14, left_inside, ACTIVE,
               DEFAULT, nullptr};
    // Copied from the All button, so the two stay on the same line with the same font and
    // alignment.
    row none = all;
    none.x = 120;
    none.w = 90;
    none.label = "None";
    row name = box(236, 72, 244, 20, FL_NO_BOX);
    name.size = 16;
    name.label = nullptr;
    Fl_Group *p = page(3);
    // The detail boxes below the name follow the shown library's picture;
    // only what does not move is in the table.
    std::vector<row> rows = header("Libraries to Install", "Choose additional libraries install") +
                            std::vector<row>{list, all, none, name};
    std::vector<row> tail = {
        box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
        button(160, "Back", ACTIVE, on_back),
        button(390, "Cancel", ACTIVE, on_quit),
        button(260, "Next", ACTIVE, on_next),
    };
    // Five header rows and four of the page make nine, then come three detail boxes and the four
    // tail rows: 16 children. The count is asserted before the loops below index the children.
    ASSERT_EQ(p->children(), (int)(rows.size() + 3 + tail.size()));
    for (int i = 0; i < 3; i++) {
        // rows does not grow in this loop, so the three boxes are children 9, 10 and 11. They
        // share a left edge and a width; y and height are free to vary.
        Fl_Widget *w = p->child((int)rows.size() + i);
        EXPECT_TRUE(typeid(*w) == typeid(Fl_Box));
        EXPECT_EQ(w->x(), 236);
        EXPECT_EQ(w->w(), 244);
        EXPECT_EQ(w->box(), FL_NO_BOX);
    }
    EXPECT_EQ(p->child((int)rows.size() + 2)->align(), wrap);
    // Here rows does grow, by one on each pass, so child(rows.size()) moves from 9 to 11 by
    // itself. The geometry is copied from the widget, which makes its comparison in check_page
    // hold by construction; class, font, alignment, state and colour are still checked.
    for (int i = 0; i < 3; i++)
        rows.push_back(row{BOX, p->child((int)rows.size())->x(), p->child((int)rows.size())->y(),
                           p->child((int)rows.size())->w(), p->child((int)rows.size())->h(), nullptr,
                           FL_NO_BOX, FL_HELVETICA, 14, i == 2 ? wrap : (Fl_Align)FL_ALIGN_CENTER, ACTIVE,
                           DEFAULT, nullptr});
    check_page(p, rows + tail);
    EXPECT_EQ(w->library.list->when(), FL_WHEN_CHANGED);
    // Toggle buttons, not radio buttons: FLTK clears the other buttons of a group for the radio
    // type alone. Both start switched off.
    EXPECT_EQ(w->library.all->type(), FL_TOGGLE_BUTTON);
    EXPECT_EQ(w->library.none->type(), FL_TOGGLE_BUTTON);
    EXPECT_EQ(w->library.all->value(), 0);
    EXPECT_EQ(w->library.none->value(), 0);
    EXPECT_EQ(p->child(5), w->library.list);
    EXPECT_EQ(p->child(8), w->library.name);
    EXPECT_EQ(p->child(9), w->library.picture);
    EXPECT_EQ(p->child(10), w->library.spacer);
    EXPECT_EQ(p->child(11), w->library.description);
}

TEST_F(Wizard, InstallPage)
{
    // This exact text selects the wider measurement in check_page, so changing the label means
    // changing the comparison there too.
    row status = label(64, 80, FL_HELVETICA, 16, 0, "Click Install to begin");
    row progress = {PROGRESS, 64, 105, 372, 25, nullptr, FL_DOWN_BOX, FL_HELVETICA, 14, FL_ALIGN_INSIDE,
                    ACTIVE, FL_BACKGROUND2_COLOR, nullptr};
    // The message box starts empty, and the row for the advice repeats its rectangle: the two
    // occupy the same place on the page.
    row message = box(64, 136, 372, 160, FL_NO_BOX);
    message.label = "";
    message.size = 12;
    message.align = wrap;
    // The advice after a failure, hidden until then, in the message box's place.
    row advice = {TEXT_DISPLAY, 64, 136, 372, 160, "", FL_FLAT_BOX, FL_HELVETICA, 14,
                  FL_ALIGN_TOP, HIDDEN, DEFAULT, nullptr};
    // The Install button has a NULL callback in its row, so what it runs is not compared. The
    // advice comes last, as child 12.
    check_page(page(4), header("Copy Files To Arduino Folder", "Click install to begin") +
                            std::vector<row>{
                                box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
                                status,
                                progress,
                                message,
                                button(160, "Back", ACTIVE, on_back),
                                button(260, "Install", ACTIVE, nullptr),
                                button(390, "Cancel", ACTIVE, on_quit),
                                advice,
                            });
    EXPECT_EQ(w->install.advice->textfont(), FL_HELVETICA);
    EXPECT_EQ(w->install.advice->textsize(), 12);
    EXPECT_EQ(w->install.progress->minimum(), 0.0f);
    // The bar runs from 0 to the number of payload entries. The cast matches the float in which
    // FLTK keeps the range.
    EXPECT_EQ(w->install.progress->maximum(), (float)PAYLOAD_COUNT);
    EXPECT_EQ(w->install.progress->value(), 0.0f);
    EXPECT_EQ(page(4)->child(6), w->install.status_line);
    EXPECT_EQ(page(4)->child(8), w->install.message);
    EXPECT_EQ(page(4)->child(9), w->install.back);
    EXPECT_EQ(page(4)->child(10), w->install.install);
    EXPECT_EQ(page(4)->child(11), w->install.cancel);
    EXPECT_EQ(page(4)->child(12), w->install.advice);
}

TEST_F(Wizard, FinalPage)
{
    // The large empty box comes before the header on this page, so every header row is one child
    // later than elsewhere and Done ends up as child 9. Done shares its callback with Cancel on
    // the other pages.
    check_page(page(5), std::vector<row>{box(5, 65, 490, 242, FL_NO_BOX)} +
                            header("Finished", "All files were installed") +
                            std::vector<row>{
                                box(4, 312, 492, 2, FL_THIN_DOWN_BOX),
                                button(160, "Back", INACTIVE, on_back),
                                button(260, "Next", INACTIVE, nullptr),
                                button(390, "Done", ACTIVE, on_quit),
                            });
}

TEST_F(Wizard, NextAndBackStepOnePageAtATime)
{
    // Calls the callbacks directly with the wizard as user data, without key or mouse events. Six
    // calls are one more than there are steps, so the last is made on the final page and must
    // leave it in place; the loop back does the same at the first page.
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(w->pages->value(), page(i));
        on_next(nullptr, w);
    }
    EXPECT_EQ(w->pages->value(), page(5)) << "Next does nothing on the last page";
    for (int i = 5; i >= 0; i--) {
        EXPECT_EQ(w->pages->value(), page(i));
        on_back(nullptr, w);
    }
    EXPECT_EQ(w->pages->value(), page(0)) << "Back does nothing on the first page";
}

TEST_F(Wizard, CancelAndDoneEndTheProcessWithStatusZero)
{
    // The child numbers come from the page tables above. A widget added before one of these
    // buttons moves its number here as well.
    struct {
        int page, child;
    } quits[] = {{0, 12}, {1, 8}, {2, 9}, {3, 14}, {4, 11}, {5, 9}};
    for (const auto &q : quits) {
        SCOPED_TRACE(q.page);
        // The callback is meant to end the process, so it runs in a child and the test program
        // lives on. If it returns instead, the value 3 makes the comparison with 0 fail.
        int status = run_in_child([&]() {
            page(q.page)->child(q.child)->do_callback();
            return 3;  // not reached when the button quits
        });
        EXPECT_EQ(status, 0);
    }
}

// The window's close box (which runs the window's callback) and Esc, on a
// page where no install runs.
TEST_F(Wizard, ClosingTheWindowOrEscEndsTheEventLoopWithZero)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "close box");
        int status = run_in_child([escape]() {
            // A connection of its own: the parent's is shared with every child.
            fl_open_display(XOpenDisplay(nullptr));
            // The toolkit takes argv as writable char pointers, so the program name is an array
            // and not a string literal. The list ends with a null pointer, as the one passed to
            // main does.
            char arg0[] = "zorvikware";
            char *argv[] = {arg0, nullptr};
            show_wizard(w, 1, argv);
            // The separate value 4 tells a window that got no native handle from a loop that ended
            // badly.
            if (w->native_handle == 0)
                return 4;
            // The delay lets the event loop start before the key or the close arrives. Neither
            // function captures anything, which is what allows both to be passed as plain function
            // pointers; they reach the window through the global w.
            Fl::add_timeout(0.05, escape ? [](void *) { press_key(w->window, FL_Escape); }
                                         : [](void *) { w->window->do_callback(); });
            // Fl::run returns 0 once no window is shown any more, and that becomes the child's
            // result.
            return Fl::run();
        });
        EXPECT_EQ(status, 0);
    }
}

// What has the keyboard focus, by label or by role.
std::string focus_name(void)
{
    // The three controls are recognised by pointer first, because their labels are empty and would
    // not tell them apart. The answer "none" for no focus differs in case from "None", the label
    // of the round button on the library page.
    Fl_Widget *focused = Fl::focus();
    if (!focused)
        return "none";
    if (focused == w->folder.path_choice)
        return "path choice";
    if (focused == w->folder.browser)
        return "folder list";
    if (focused == w->library.list)
        return "library list";
    return focused->label() ? focused->label() : "?";
}

TEST_F(Wizard, TabAndShiftTabGoRoundTheControlsOfEachPage)
{
    // The driver page in its install state, the folder page on a release.
    for (Fl_Widget *control : {(Fl_Widget *)w->driver.back, (Fl_Widget *)w->driver.cancel,
                               (Fl_Widget *)w->driver.next, (Fl_Widget *)w->driver.skip,
                               (Fl_Widget *)w->folder.next})
        control->activate();
    // Activating Skip is not enough, since a hidden widget cannot take the focus. Update Driver
    // stays hidden and inactive and so has no place in the list for page 1.
    w->driver.skip->show();
    // The expected order is that of the children which are active and visible and accept the
    // focus. Back is missing for the first page and Done stands alone on the last one because the
    // other buttons there are inactive.
    const struct {
        int page;
        std::vector<std::string> order;
    } pages[] = {
        {0, {"Next", "Cancel"}},
        {1, {"Back", "Cancel", "Next", "Skip Driver Install"}},
        {2, {"path choice", "folder list", "Back", "Cancel", "Next"}},
        {3, {"library list", "All", "None", "Back", "Cancel", "Next"}},
        {4, {"Back", "Install", "Cancel"}},
        {5, {"Done"}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.page + 1));
        w->pages->value(page(p.page));
        size_t n = p.order.size();
        for (int shift : {0, (int)FL_SHIFT}) {
            // From no focus (as after a page change) twice round.
            Fl::focus(nullptr);
            // Two rounds and one more step prove that the focus wraps at the end and that the
            // second round is like the first.
            for (size_t k = 0; k < 2 * n + 1; k++) {
                press_key(w->window, FL_Tab, shift);
                // Tab counts up and Shift+Tab counts down from the last control. With four
                // controls and k = 5, Tab expects entry 5 % 4 = 1, Cancel, and Shift+Tab expects
                // entry 4 - 1 - 1 = 2, Next.
                EXPECT_EQ(focus_name(), p.order[shift ? n - 1 - k % n : k % n]) << (shift ? "Shift+Tab " : "Tab ") << k;
            }
        }
    }
    // Puts the driver page back to the state that its layout table expects.
    for (Fl_Widget *control : {(Fl_Widget *)w->driver.back, (Fl_Widget *)w->driver.cancel,
                               (Fl_Widget *)w->driver.next, (Fl_Widget *)w->driver.skip})
        control->deactivate();
    w->driver.skip->hide();
}

// Enter presses the push button that has the focus, active or not the
// forward button; on any other control, and with no focus, it presses the
// page's forward button while that is active, and nothing while it is not.
TEST_F(Wizard, EnterPressesTheFocusedButtonOrElseTheForwardButton)
{
    // Static, so that the callback below can write to it without a capture; a lambda with a
    // capture would not convert to Fl_Callback.
    static Fl_Widget *pressed;
    const struct {
        int page;
        const char *forward;
        std::vector<Fl_Widget *> others;  // the controls that are no push buttons
    } pages[] = {
        {0, "Next", {}},
        {1, "Next", {}},
        {2, "Next", {w->folder.path_choice, w->folder.browser}},
        {3, "Next", {w->library.list, w->library.all, w->library.none}},
        {4, "Install", {}},
        {5, "Done", {}},
    };
    // Shown so that the driver page has a push button outside the bottom row to test. The loop
    // activates it along with the others.
    w->driver.skip->show();
    for (const auto &p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.page + 1));
        w->pages->value(page(p.page));
        // buttons holds everything derived from Fl_Button, so that all of it can be restored,
        // while push_buttons holds the visible plain ones. saved runs parallel to buttons.
        std::vector<Fl_Button *> buttons, push_buttons;
        std::vector<std::pair<Fl_Callback *, bool>> saved;
        Fl_Button *forward = nullptr;
        for (int i = 0; i < page(p.page)->children(); i++) {
            Fl_Button *b = dynamic_cast<Fl_Button *>(page(p.page)->child(i));
            if (!b)
                continue;
            buttons.push_back(b);
            saved.push_back({b->callback(), b->active() != 0});
            // Replaces the real action, so that Enter neither changes the page nor ends the
            // process while the test records which widget was pressed. Setting the callback this
            // way leaves the user data alone, so restoring the function is enough later.
            b->callback([](Fl_Widget *widget, void *) { pressed = widget; });
            b->activate();
            // The exact type leaves out the round buttons, on which Enter has to act as on any
            // other control. Hidden buttons are skipped because they cannot take the focus.
            if (typeid(*b) != typeid(Fl_Button) || !b->visible())
                continue;
            push_buttons.push_back(b);
            // The label alone is not relied on; y 323 confines the search to the bottom row.
            if (strcmp(b->label(), p.forward) == 0 && b->y() == 323)
                forward = b;
        }
        ASSERT_NE(forward, nullptr);
        ASSERT_GE(push_buttons.size(), 3u);
        for (bool active : {true, false}) {
            SCOPED_TRACE(active ? "forward button active" : "forward button inactive");
            if (active)
                forward->activate();
            else
                forward->deactivate();
            for (Fl_Button *b : push_buttons) {
                // In the second pass this skips the forward button, which cannot take the focus
                // while it is inactive. The others must still answer to Enter.
                if (!b->active())
                    continue;
                ASSERT_TRUE(b->take_focus()) << b->label();
                pressed = nullptr;
                EXPECT_EQ(press_key(w->window, FL_Enter), 1) << b->label();
                EXPECT_EQ(pressed, b) << "focus on " << b->label();
            }
            std::vector<Fl_Widget *> focus = p.others;
            // The null entry is the case with no focus, so pages without other controls are tested
            // too.
            focus.push_back(nullptr);
            for (Fl_Widget *control : focus) {
                // As Tab leaves it (the library list takes the focus only from a key).
                Fl::focus(control);
                // Read before the key is sent, so that a failure names the control that had the
                // focus at that moment.
                std::string name = focus_name();
                pressed = nullptr;
                press_key(w->window, FL_Enter);
                EXPECT_EQ(pressed, active ? forward : nullptr) << "focus on " << name;
                // The keypad's Enter is Enter too.
                pressed = nullptr;
                press_key(w->window, FL_KP_Enter);
                EXPECT_EQ(pressed, active ? forward : nullptr) << "keypad Enter, focus on " << name;
            }
        }
        // Undoes the changed callbacks and active flags, including the forward button that the
        // last pass left inactive. The first button in buttons belongs to the first pair in saved,
        // and so on.
        for (size_t i = 0; i < buttons.size(); i++) {
            buttons[i]->callback(saved[i].first);
            if (saved[i].second)
                buttons[i]->activate();
            else
                buttons[i]->deactivate();
        }
    }
    w->driver.skip->hide();
    // The focus belongs to the toolkit and not to a page, and SetUp does not reset it.
    Fl::focus(nullptr);
}

// Starts with the focus on Back of the library page, so the result cannot come from a focus that
// was on Install already. The step goes through on_next, since setting the page directly would
// bypass what that callback does.
TEST_F(Wizard, InstallPageStartsWithTheFocusOnInstall)
{
    w->pages->value(page(3));
    page(3)->child(13)->take_focus();  // Back, as a click on it leaves it
    on_next(nullptr, w);
    EXPECT_EQ(w->pages->value(), page(4));
    EXPECT_EQ(Fl::focus(), w->install.install);
}
