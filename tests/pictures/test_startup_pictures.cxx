// Start-up attaches the wizard's pictures to their boxes (run under Xvfb:
// building the wizard measures text).
#include <gtest/gtest.h>

#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/pages.h"
#include "ui/wizard.h"

namespace {

// The window that start-up builds.
struct wizard *w;

// The boxes of a page at exactly this place and size.
std::vector<Fl_Widget *> boxes_at(Fl_Group *page, int x, int y, int w, int h)
{
    std::vector<Fl_Widget *> found;
    for (int i = 0; i < page->children(); i++) {
        Fl_Widget *child = page->child(i);
        if (child->x() == x && child->y() == y && child->w() == w && child->h() == h)
            found.push_back(child);
    }
    return found;
}

void expect_picture(Fl_Widget *box, int w, int h, int depth)
{
    ASSERT_NE(nullptr, box->image());
    EXPECT_EQ(w, box->image()->w());
    EXPECT_EQ(h, box->image()->h());
    EXPECT_EQ(depth, box->image()->d());
}

TEST(startup_pictures, every_picture_box_shows_its_picture)
{
    w = build_wizard();
    ASSERT_EQ(6, w->pages->children());
    Fl_Group *pages[6];
    for (int i = 0; i < 6; i++)
        pages[i] = (Fl_Group *)w->pages->child(i);

    std::vector<Fl_Widget *> side = boxes_at(pages[0], 0, 0, 144, 312);
    ASSERT_EQ(1u, side.size());
    expect_picture(side[0], 144, 312, 3);
    std::vector<Fl_Widget *> board = boxes_at(pages[0], 162, 76, 320, 113);
    ASSERT_EQ(1u, board.size());
    expect_picture(board[0], 320, 113, 4);

    // One corner picture, decoded once, in the header of pages 2 to 6.
    ASSERT_NE(nullptr, w->corner_picture);
    EXPECT_EQ(100, w->corner_picture->w());
    EXPECT_EQ(60, w->corner_picture->h());
    for (int i = 1; i < 6; i++) {
        std::vector<Fl_Widget *> corner = boxes_at(pages[i], 400, 0, 100, 60);
        ASSERT_EQ(1u, corner.size()) << "page " << i + 1;
        EXPECT_EQ(w->corner_picture, corner[0]->image()) << "page " << i + 1;
    }
    EXPECT_TRUE(boxes_at(pages[0], 400, 0, 100, 60).empty());

    std::vector<Fl_Widget *> usage = boxes_at(pages[5], 5, 65, 490, 242);
    ASSERT_EQ(1u, usage.size());
    expect_picture(usage[0], 490, 242, 4);
}

} // namespace
