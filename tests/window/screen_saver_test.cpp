// The screen saver's pointer rectangle: the first move sets it, and it reaches
// one pixel further left and up than right and down.
#include <gtest/gtest.h>

#include "window/screen_saver.h"

namespace tavrin {
namespace {

TEST(MouseExit, TheRectangleAroundTheFirstMove)
{
    EXPECT_EQ(mouseExitRect(QPoint(100, 50)), QRect(QPoint(99, 49), QPoint(100, 50)));
    EXPECT_EQ(mouseExitRect(QPoint(0, 0)), QRect(-1, -1, 2, 2));
}

TEST(MouseExit, WhichMovesEndTheScreenSaver)
{
    struct Case {
        QPoint to;
        bool ends;
    } const cases[] = {
        {{100, 50}, false},  // the same place again
        {{99, 50}, false},   // one pixel left
        {{100, 49}, false},  // one pixel up
        {{99, 49}, false},   // both
        {{101, 50}, true},   // one pixel right
        {{100, 51}, true},   // one pixel down
        {{98, 50}, true},    // two pixels left
        {{100, 48}, true},   // two pixels up
        {{99, 51}, true},
        {{-5000, 50}, true},
    };
    for (const Case& c : cases) {
        MouseExit exit;
        EXPECT_FALSE(exit.moveEnds(QPoint(100, 50)));  // the first move never ends it
        EXPECT_EQ(exit.moveEnds(c.to), c.ends) << c.to.x() << ',' << c.to.y();
    }
}

TEST(MouseExit, SmallMovesInsideDoNotShiftTheRectangle)
{
    MouseExit exit;
    exit.moveEnds(QPoint(10, 10));
    EXPECT_FALSE(exit.moveEnds(QPoint(9, 9)));
    EXPECT_TRUE(exit.moveEnds(QPoint(8, 9)));  // measured from the first move, not the last
    exit.reset();
    EXPECT_FALSE(exit.moveEnds(QPoint(8, 9)));  // a new first move
}

}  // namespace
}  // namespace tavrin
