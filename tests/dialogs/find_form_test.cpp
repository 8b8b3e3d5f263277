// The find dialog's window: its buttons follow the field and the search
// under way, the field's limit, the layout from the captions, and what a
// press returns.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "dialogs/find_form.h"

namespace tavrin::test {
namespace {

const QStringList kCaptions{QStringLiteral("Find First"), QStringLiteral("Find Next"), QStringLiteral("Close")};

DialogLook findLook()
{
    DialogLook look;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontSize = 8;
    look.fontStyle = 0;
    return look;
}

TEST(FindForm, ButtonsFollowTheFieldAndTheSearchUnderWay)
{
    const struct {
        const char* text;
        bool searching;
        bool findFirst, findNext;
    } cases[] = {
        {"", false, false, false},
        {"gold", false, true, false},  // Find Next only goes on with a search
        {"gold", true, true, true},
        {"", true, false, false},
    };
    for (const auto& c : cases) {
        TFindForm form(QStringLiteral("Find"), QStringLiteral("Find what:"), QString::fromUtf8(c.text), kCaptions,
                       c.searching, findLook());
        EXPECT_EQ(form.button(1)->isEnabled(), c.findFirst) << c.text << c.searching;
        EXPECT_EQ(form.button(2)->isEnabled(), c.findNext) << c.text << c.searching;
        EXPECT_TRUE(form.button(3)->isEnabled());
    }
    TFindForm form(QStringLiteral("Find"), QStringLiteral("Find what:"), QString(), kCaptions, true, findLook());
    form.edit()->setText(QStringLiteral("x"));
    EXPECT_TRUE(form.button(1)->isEnabled());
    EXPECT_TRUE(form.button(2)->isEnabled());
    EXPECT_EQ(form.edit()->maxLength(), 45);
    EXPECT_TRUE(form.button(1)->isDefault());
}

TEST(FindForm, ThreeEqualButtonsInARowCentred)
{
    TFindForm form(QStringLiteral("Find"), QStringLiteral("Find what:"), QString(), kCaptions, false, findLook());
    const QFontMetrics fm(form.font());
    // As wide as the widest caption.
    int width = 0;
    for (const QString& caption : kCaptions)
        width = std::max(width, fm.horizontalAdvance(caption) + 16);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(form.button(i)->width(), width) << i;
        EXPECT_EQ(form.button(i)->height(), std::max(25, fm.height() + 4)) << i;
        EXPECT_EQ(form.button(i)->y(), form.button(1)->y()) << i;
    }
    EXPECT_EQ(form.button(2)->x(), form.button(1)->geometry().right() + 1 + 8);
    EXPECT_EQ(form.button(3)->x(), form.button(2)->geometry().right() + 1 + 8);
    // The row of buttons is centred in the window.
    EXPECT_NEAR(form.button(1)->x(), form.width() - 1 - form.button(3)->geometry().right(), 1);
}

TEST(FindForm, APressEndsTheShowingWithItsNumberAndTheText)
{
    const struct {
        int button;
        int pressed;
        int result;
    } cases[] = {{1, 1, QDialog::Accepted}, {2, 2, QDialog::Accepted}, {3, 0, QDialog::Rejected}};
    for (const auto& c : cases) {
        TFindForm form(QStringLiteral("Find"), QStringLiteral("Find what:"), QStringLiteral("crown"), kCaptions, true,
                       findLook());
        QTimer::singleShot(0, &form, [&] {
            form.edit()->setText(QStringLiteral("tower"));
            form.button(c.button)->click();
        });
        EXPECT_EQ(form.exec(), c.result) << c.button;
        EXPECT_EQ(form.pressed(), c.pressed) << c.button;
        EXPECT_EQ(form.text(), QStringLiteral("tower"));
    }
}

// Moved out of the hit's way: below it, above it when below would leave the
// desktop, never above the desktop's top; a hit elsewhere moves nothing.
TEST(FindForm, MovesOutOfTheHitsWay)
{
    const QRect desktop(0, 0, 1000, 800);
    const struct {
        QRect dialog, hit;
        int top;
    } cases[] = {
        {{300, 300, 200, 100}, {0, 0, 50, 20}, 300},          // apart: stays
        {{300, 300, 200, 100}, {}, 300},                      // no hit
        {{300, 300, 200, 100}, {350, 320, 40, 20}, 340},      // under the hit's bottom
        {{300, 650, 200, 100}, {350, 690, 40, 20}, 590},      // below would pass 800: above the hit
        {{300, 0, 200, 100}, {350, 50, 40, 720}, 0},          // above would pass the top: at the top
        {{300, 300, 200, 100}, {499, 399, 10, 10}, 409},      // corners touching count
    };
    for (const auto& c : cases)
        EXPECT_EQ(findFormTopClearOf(c.dialog, c.hit, desktop), c.top)
            << c.hit.x() << "," << c.hit.y() << " " << c.hit.width() << "x" << c.hit.height();
}

}  // namespace
}  // namespace tavrin::test
