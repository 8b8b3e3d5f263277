/*
 * Checks the pure placement helpers. It covers how a style and property pair become frame flags
 * and Qt window flags, where the nine start anchors put a window in a work area, and how a saved
 * position string is parsed, formatted and restored against the desktop and its screens. It also
 * covers how a registry place splits into a root and a key. Each test calls the free functions
 * directly with fixed rectangles, so no window or real screen is involved.
 */
#include <gtest/gtest.h>

#include "window/window_placement.h"

namespace tavrin {
namespace {

TEST(WindowFrame, Props13IsFixedMovableWithCaptionAndSystemMenuOnly)
{
    // Style 0 with props 13 must give a captioned, movable window with a thin border and a system
    // menu, but with no resizing and no minimize or maximize button.
    const WindowFrame f = windowFrame(0, 13);
    EXPECT_TRUE(f.caption);
    EXPECT_FALSE(f.sizable);
    EXPECT_TRUE(f.thinBorder);
    EXPECT_TRUE(f.movable);
    EXPECT_TRUE(f.systemMenu);
    EXPECT_FALSE(f.minimizeButton);
    EXPECT_FALSE(f.maximizeButton);
    // Turning off minimize and maximize must still keep the close button hint, because the close
    // button follows the system menu and not the other two buttons.
    const Qt::WindowFlags flags = windowFlags(f);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST(WindowFrame, BitsTable)
{
    // Each brace row below fills these fields in declaration order: style and props are the input,
    // and the eight flags are the frame expected from windowFrame.
    struct Case {
        int style, props;
        bool caption, sizable, movable, systemMenu, minimize, maximize, closeDisabled, frameless;
    } cases[] = {
        {0, 31, true, true, true, true, true, false, false, false},
        {0, 63, true, true, true, true, true, true, false, false},
        {0, 0, false, false, false, false, false, false, false, false},
        {0, 7, true, true, true, false, false, false, false, false},  // no system menu: no buttons
        {0, 8 + 128, false, false, false, true, false, false, true, false},
        {2, 31, false, true, true, true, true, false, false, true},      // shaped: no caption
        {1, 31, false, false, false, false, false, false, false, true},  // full screen
        {3, 63, false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const WindowFrame f = windowFrame(c.style, c.props);
        // The trace names the style and props of the row, so a failing expectation shows which row
        // broke.
        SCOPED_TRACE(testing::Message() << "style " << c.style << " props " << c.props);
        EXPECT_EQ(f.caption, c.caption);
        EXPECT_EQ(f.sizable, c.sizable);
        EXPECT_EQ(f.movable, c.movable);
        EXPECT_EQ(f.systemMenu, c.systemMenu);
        EXPECT_EQ(f.minimizeButton, c.minimize);
        EXPECT_EQ(f.maximizeButton, c.maximize);
        EXPECT_EQ(f.closeDisabled, c.closeDisabled);
        EXPECT_EQ(f.frameless, c.frameless);
    }
    // The row with props 8 + 128 has closeDisabled set, and the Qt flags must then drop the close
    // button hint as well.
    EXPECT_FALSE(windowFlags(windowFrame(0, 8 + 128)) & Qt::WindowCloseButtonHint);
}

// The anchors are worked out in a 1000 by 700 work area at (10, 20) for a 200 by 100 window.
// Centre x is 10 + (1000 - 200) / 2 = 410, centre y is 20 + (700 - 100) / 2 = 320, right x is 10 +
// 1000 - 200 = 810 and bottom y is 20 + 700 - 100 = 620.
TEST(StartPosition, NineAnchorsInTheWorkArea)
{
    const QRect work(10, 20, 1000, 700);
    const QSize size(200, 100);
    struct Case {
        int pos;
        QPoint expected;
    } cases[] = {
        {0, {410, 320}}, {1, {410, 20}}, {2, {410, 620}}, {3, {10, 20}},   {4, {10, 320}},
        {5, {10, 620}},  {6, {810, 20}}, {7, {810, 320}}, {8, {810, 620}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startPosition(c.pos, work, size), c.expected) << "WINDOWPOS=" << c.pos;
}

// The parser accepts a space after a comma, and the fifth field 1 sets maximized; a non-number
// field or an empty string gives no value.
TEST(SavedPosition, ParsesAndFormats)
{
    const auto p = parseSavedPosition(QStringLiteral("10, 20,300,200,1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 10);
    EXPECT_EQ(p->top, 20);
    EXPECT_EQ(p->width, 300);
    EXPECT_EQ(p->height, 200);
    EXPECT_TRUE(p->maximized);
    EXPECT_FALSE(parseSavedPosition(QStringLiteral("10,20,x,200")));
    EXPECT_FALSE(parseSavedPosition(QString()));
    // Formatting always writes five comma-separated fields, with the maximized flag as 0 or 1.
    EXPECT_EQ(formatSavedPosition(QRect(5, 6, 70, 80), false), QStringLiteral("5,6,70,80,0"));
}

// A single screen of 1920 by 1040 sits inside a 1920 by 1080 desktop, and the window currently
// measures 400 by 300.
TEST(SavedPosition, RestoreRules)
{
    const QRect desktop(0, 0, 1920, 1080);
    const QList<QRect> screens{QRect(0, 0, 1920, 1040)};
    const QRect work(0, 0, 1920, 1040);
    const QRect current(0, 0, 400, 300);
    // Width and height only for a sizable window.
    EXPECT_EQ(restoredGeometry({100, 50, 500, 400}, current, true, desktop, screens, work, 0),
              QRect(100, 50, 500, 400));
    // A window that is not sizable takes only the saved top-left and keeps its current 400 by 300,
    // so the saved zeros for width and height in later calls do not matter.
    EXPECT_EQ(restoredGeometry({100, 50, 500, 400}, current, false, desktop, screens, work, 0),
              QRect(100, 50, 400, 300));
    // Beyond the desktop: pulled back to the desktop's size minus the window's.
    EXPECT_EQ(restoredGeometry({5000, 3000, 0, 0}, current, false, desktop, screens, work, 0).topLeft(),
              QPoint(1520, 780));
}

// The saved point (-1500, 100) with a 400 by 300 window ends at x = 100 and touches no screen. It
// is therefore placed by anchor 8 in the work area: (1920 - 400, 1040 - 300) = (1520, 740), as the
// anchor table above gives for the bottom right.
TEST(SavedPosition, OffEveryScreenGoesToThePrimaryScreen)
{
    // A monitor left of the primary one was removed since the position was saved.
    const QRect desktop(0, 0, 1920, 1080);
    const QList<QRect> screens{QRect(0, 0, 1920, 1040)};
    const QRect work(0, 0, 1920, 1040);
    // The final argument 8 is the anchor used when the saved rectangle touches no screen.
    const QRect r = restoredGeometry({-1500, 100, 0, 0}, QRect(0, 0, 400, 300), false, desktop, screens, work, 8);
    EXPECT_EQ(r, QRect(1520, 740, 400, 300));
    // Partly visible stays where it was.
    EXPECT_EQ(restoredGeometry({-100, 100, 0, 0}, QRect(0, 0, 400, 300), false, desktop, screens, work, 8).topLeft(),
              QPoint(-100, 100));
}

// Only the first backslash splits the place, so later backslashes stay in keyAndName. A place with
// no backslash, or with nothing after it, gives no value.
TEST(SavedPosition, RegistryPlaceSplitsAtTheFirstBackslash)
{
    const auto p = splitRegistryPlace(QStringLiteral("HKEY_CURRENT_USER\\Software\\Tour\\Window"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->root, QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(p->keyAndName, QStringLiteral("Software\\Tour\\Window"));
    EXPECT_FALSE(splitRegistryPlace(QStringLiteral("NoBackslash")));
    EXPECT_FALSE(splitRegistryPlace(QStringLiteral("HKCU\\")));
}

}  // namespace
}  // namespace tavrin
