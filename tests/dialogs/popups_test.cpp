// The pop-ups: sizes and placement, the run loop's endings (display time,
// click on it, click elsewhere, keys), the menu's keys, and a golden balloon.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QAction>

#include "dialogs/balloon.h"
#include "dialogs/hover_release.h"
#include "dialogs/popup_menu.h"
#include "dialogs/qt_popup_host.h"
#include "dialogs/sticky_note.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

// Tests the pop-up widgets directly, without the interpreter: the balloon, the sticky note and the
// pop-up menu, whose sizes come from the dialog font plus fixed margins, their placement on a
// screen rectangle, and the blocking run(at, time) loop each one has. Because run() does not
// return until the pop-up ends, every interaction is queued beforehand with QTimer::singleShot and
// fires inside that loop; results are checked after run() returns. testLook fixes the font so the
// expected sizes measured here match the widgets' own. The last tests cover leaveHoveredWidgets
// and QtPopupHost, whose text and image windows get their content through the look's loadFile and
// loadImage callbacks.
DialogLook testLook()
{
    DialogLook look;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontStyle = 0;
    return look;
}

// Delivers a key press at once through QApplication::sendEvent. text is what letter handling sees,
// so it is passed for letter keys and left empty for named keys such as Escape or Down.
void sendKey(QObject* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Sends only a press, with no release; the tests rely on the press alone to end a pop-up or choose
// a menu item.
void sendClick(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(Balloon, SizeAndPlacement)
{
    const DialogLook look = testLook();
    TTavrinBalloon balloon(QStringLiteral("Hello|world"), look);
    // Expected size: the text with "|" turned into a line break, measured centred in a large
    // rectangle, then 16 added to the width (at least 25) and 16 twice to the height.
    const QRect text = QFontMetrics(dialogFont(look))
                           .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignCenter, QStringLiteral("Hello\nworld"));
    EXPECT_EQ(balloon.width(), qMax(25, text.width() + 16));
    EXPECT_EQ(balloon.height(), text.height() + 16 + 16);

    const QRect screen(0, 0, 800, 600);
    // At the screen's middle the balloon sits above the point and is centred on it: x = 400 -
    // width/2, y = 300 - height, so its bottom meets the point and the stem is not shifted.
    QPoint at = balloon.placeFor(QPoint(400, 300), screen);
    EXPECT_FALSE(balloon.stemOnTop());
    EXPECT_EQ(at, QPoint(400 - balloon.width() / 2, 300 - balloon.height()));
    EXPECT_EQ(balloon.stemOffset(), 0);

    // At y = 5 there is no room above, so the balloon flips below the point, with its top at the
    // point's y.
    at = balloon.placeFor(QPoint(400, 5), screen);  // no room above: below, stem on top
    EXPECT_TRUE(balloon.stemOnTop());
    EXPECT_EQ(at.y(), 5);

    // x = 3 would put the left edge at 3 - width/2, which is below 0. It is clamped to 0, and a
    // negative stemOffset moves the stem left, toward the point.
    at = balloon.placeFor(QPoint(3, 300), screen);  // kept on the screen, the stem leans left
    EXPECT_EQ(at.x(), 0);
    EXPECT_LT(balloon.stemOffset(), 0);

    // A single dot plus 16 is narrower than 25, so the minimum width applies.
    TTavrinBalloon tiny(QStringLiteral("."), look);
    EXPECT_EQ(tiny.width(), 25);
}

TEST(Balloon, GoldenImage)
{
    TTavrinBalloon balloon(QStringLiteral("Click here|to start the tour"), testLook());
    balloon.placeFor(QPoint(300, 300), QRect(0, 0, 800, 600));
    // The image is filled with opaque white first so that pixels the balloon does not paint
    // compare as white.
    QImage image(balloon.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    balloon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Channels may differ by 24, and at most 40 pixels may differ by more.
    const GoldenResult golden = compareWithGolden(image, QStringLiteral("balloon"), 24, 40);
    EXPECT_TRUE(golden.ok) << golden.message.toStdString();
    // The shape: the corners and the sides of the stem are outside.
    EXPECT_FALSE(balloon.mask().contains(QPoint(0, 0)));
    // The bottom-left corner is outside the mask, while the middle just above the bottom edge,
    // where the stem is, lies inside.
    EXPECT_FALSE(balloon.mask().contains(QPoint(0, balloon.height() - 1)));
    EXPECT_TRUE(balloon.mask().contains(QPoint(balloon.width() / 2, balloon.height() - 2)));
}

TEST(StickyNote, WidthAndWrap)
{
    const DialogLook look = testLook();
    // The third argument is the largest width (800 here). Within it, the note is its left-aligned
    // text plus 16 in each direction and does not wrap.
    TTavrinStickyNote note(QStringLiteral("Remember|this"), look, 800);
    const QRect text = QFontMetrics(dialogFont(look))
                           .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, QStringLiteral("Remember\nthis"));
    EXPECT_EQ(note.width(), text.width() + 16);
    EXPECT_EQ(note.height(), text.height() + 16);
    EXPECT_FALSE(note.wraps());
    // Two 60-letter words are far wider than 300, so the note takes 290 and wraps.
    TTavrinStickyNote wide(QString(60, QLatin1Char('W')) + QStringLiteral(" ") + QString(60, QLatin1Char('W')), look,
                           300);
    EXPECT_EQ(wide.width(), 290);
    EXPECT_TRUE(wide.wraps());
}

TEST(PopupRun, DisplayTimeClickAndKeys)
{
    const DialogLook look = testLook();
    {
        TTavrinStickyNote note(QStringLiteral("timed"), look, 800);
        // A display time of 30 ends the run by itself with Cancelled and hides the note. The later
        // runs pass 0 and end only through the queued events.
        EXPECT_EQ(note.run(QPoint(10, 10), 30), popup_result::Cancelled);
        EXPECT_FALSE(note.isVisible());
    }
    {
        TTavrinStickyNote note(QStringLiteral("click me"), look, 800);
        // A press inside the note, at (3,3) in its own coordinates, ends the run with Confirmed.
        QTimer::singleShot(10, &note, [&note] { sendClick(&note, QPoint(3, 3)); });
        EXPECT_EQ(note.run(QPoint(10, 10), 0), popup_result::Confirmed);
    }
    {
        // A click on another window cancels and does not reach it.
        QLabel other(QStringLiteral("under"));
        other.show();
        bool reached = false;
        // Records whether any mouse press reaches the other window. Returning false lets events
        // pass, so only the pop-up can stop them.
        struct Spy : QObject {
            bool* flag;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::MouseButtonPress)
                    *flag = true;
                return false;
            }
        } spy;
        spy.flag = &reached;
        TTavrinStickyNote note(QStringLiteral("elsewhere"), look, 800);
        QTimer::singleShot(10, &other, [&other, &spy] {
            other.installEventFilter(&spy);  // after the pop-up's application filter
            sendClick(&other, QPoint(2, 2));
        });
        // The press is on the label, outside the note. The run ends Cancelled and reached stays
        // false, so the press was consumed before the label's filter saw it.
        EXPECT_EQ(note.run(QPoint(10, 10), 0), popup_result::Cancelled);
        EXPECT_FALSE(reached);
    }
    {
        QLabel focus(QStringLiteral("main"));
        focus.show();
        TTavrinBalloon balloon(QStringLiteral("keys"), look);
        // The keys go to the main label, not to the balloon. Escape cancels, and a key with text
        // ("a") confirms.
        QTimer::singleShot(10, &focus, [&focus] { sendKey(&focus, Qt::Key_Escape); });
        EXPECT_EQ(balloon.run(QPoint(50, 50), 0), popup_result::Cancelled);
        QTimer::singleShot(10, &focus, [&focus] { sendKey(&focus, Qt::Key_A, QStringLiteral("a")); });
        EXPECT_EQ(balloon.run(QPoint(50, 50), 0), popup_result::Confirmed);
    }
}

TEST(PopupMenu, SizeKeysAndChoice)
{
    const DialogLook look = testLook();
    const QStringList items{QStringLiteral("&Open"), QStringLiteral("-"), QStringLiteral("E&xit")};
    // The third argument, 1000, is the largest height the menu may take.
    PopupMenu menu(items, look, 1000);
    const QFontMetrics fm(dialogFont(look));
    // The width is the widest item with "&" removed, plus 24. The height is 18 per item, 9 for the
    // separator and 2 for the frame: 18 + 9 + 18 + 2 = 47.
    EXPECT_EQ(menu.width(),
              qMax(fm.horizontalAdvance(QStringLiteral("Open")), fm.horizontalAdvance(QStringLiteral("Exit"))) + 24);
    EXPECT_EQ(menu.height(), 18 + 9 + 18 + 2);
    // Items are numbered from 1, with the separator as 2. y = 1 + 18 + 9 + 3 is 3 pixels into the
    // third row after the 1-pixel frame, so it is item 3.
    EXPECT_EQ(menu.itemAt(QPoint(5, 1 + 18 + 9 + 3)), 3);

    // Down from nothing: the first item; again: the separator is skipped.
    QTimer::singleShot(10, &menu, [&menu] {
        sendKey(&menu, Qt::Key_Down);
        sendKey(&menu, Qt::Key_Down);
        EXPECT_EQ(menu.highlighted(), 3);
        sendKey(&menu, Qt::Key_Down);  // turns round
        EXPECT_EQ(menu.highlighted(), 1);
        // End highlights the last item and Return chooses it, which ends the run started below.
        sendKey(&menu, Qt::Key_End);
        sendKey(&menu, Qt::Key_Return);
    });
    menu.run(QPoint(0, 0), 0);
    EXPECT_EQ(menu.chosen(), 3);

    PopupMenu byLetter(items, look, 1000);
    // Typing the accelerator letter "o" (from "&Open") chooses item 1 without Return.
    QTimer::singleShot(10, &byLetter, [&byLetter] { sendKey(&byLetter, Qt::Key_O, QStringLiteral("o")); });
    byLetter.run(QPoint(0, 0), 0);
    EXPECT_EQ(byLetter.chosen(), 1);

    PopupMenu escaped(items, look, 1000);
    QTimer::singleShot(10, &escaped, [&escaped] { sendKey(&escaped, Qt::Key_Escape); });
    escaped.run(QPoint(0, 0), 0);
    // Escape ends the run with chosen() 0, meaning nothing was chosen.
    EXPECT_EQ(escaped.chosen(), 0);

    // 100 items of 18 pixels would be 1802 high, so the height is capped at the 300 passed in.
    PopupMenu tall(QStringList(100, QStringLiteral("Item")), look, 300);
    EXPECT_EQ(tall.height(), 300);
}

TEST(PopupMenu, TallMenuScrolls)
{
    QStringList items;
    for (int i = 1; i <= 100; ++i)
        items.append(QStringLiteral("Item %1").arg(i));
    PopupMenu tall(items, testLook(), 300);
    QScrollBar* bar = tall.scrollBar();
    ASSERT_NE(bar, nullptr);
    // The scroll range is the full content height (100*18 plus 2 for the frame) minus the visible
    // 300, which gives 1502.
    EXPECT_EQ(bar->maximum(), 100 * 18 + 2 - 300);
    // The scroll bar takes its room at the right, inside the frame.
    EXPECT_EQ(bar->geometry().right(), tall.width() - 2);
    // A point on the scroll bar's strip is no item (0), while the same y to its left is item 1.
    EXPECT_EQ(tall.itemAt(QPoint(bar->x() + 2, 10)), 0);
    EXPECT_EQ(tall.itemAt(QPoint(5, 10)), 1);
    // Scrolling by 10 rows moves the item under y = 10 from 1 to 11.
    bar->setValue(18 * 10);
    EXPECT_EQ(tall.itemAt(QPoint(5, 10)), 11);
    // End moves the highlight to the last item and scrolls it into view;
    // a click there chooses it.
    QTimer::singleShot(10, &tall, [&tall] {
        sendKey(&tall, Qt::Key_End);
        // itemRect is in widget coordinates after scrolling. The checks show the last row lies
        // inside the frame, from 1 to height - 2.
        const QRect last = tall.itemRect(100);
        EXPECT_GE(last.top(), 1);
        EXPECT_LE(last.bottom(), tall.height() - 2);
        sendClick(&tall, last.center());
    });
    tall.run(QPoint(0, 0), 0);
    EXPECT_EQ(tall.chosen(), 100);
    // Bringing item 100 into view scrolled the bar to its end.
    EXPECT_EQ(bar->value(), bar->maximum());

    PopupMenu shortMenu(QStringList{QStringLiteral("A")}, testLook(), 300);
    // A menu that fits needs no scroll bar, so scrollBar() returns null.
    EXPECT_EQ(shortMenu.scrollBar(), nullptr);
}

TEST(PopupMenu, SwitchesOffShortcutsWhileOpen)
{
    QWidget main;
    main.resize(100, 100);
    main.show();
    int fired = 0;
    QAction action(&main);
    action.setShortcut(QKeySequence(Qt::Key_F5));
    main.addAction(&action);
    // No key press is ever sent, so fired staying 0 shows that querying the override triggers
    // nothing by itself.
    QObject::connect(&action, &QAction::triggered, [&fired] { ++fired; });

    // The override a shortcut check asks first: a menu accepts it (the key
    // is no shortcut), another pop-up leaves it.
    auto overridden = [&main] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
        // It starts ignored and ends accepted only if some filter accepted it during delivery to
        // main.
        override.ignore();
        QApplication::sendEvent(&main, &override);
        return override.isAccepted();
    };
    // Both flags start at the opposite of the expected values, so a callback that never runs fails
    // the checks.
    bool byMenu = false, byNote = true;
    PopupMenu menu(QStringList{QStringLiteral("A")}, testLook(), 1000);
    QTimer::singleShot(10, &menu, [&] {
        byMenu = overridden();
        // cancel() ends the run from inside the loop so that run() returns.
        menu.cancel();
    });
    menu.run(QPoint(0, 0), 0);
    TTavrinStickyNote note(QStringLiteral("Note"), testLook(), 1000);
    QTimer::singleShot(10, &note, [&] {
        byNote = overridden();
        note.cancel();
    });
    note.run(QPoint(0, 0), 0);
    EXPECT_TRUE(byMenu);
    EXPECT_FALSE(byNote);
    EXPECT_EQ(fired, 0);
}

TEST(PopupHover, HoveredWidgetsGetTheirLeave)
{
    struct Tracker : QWidget {
        using QWidget::QWidget;
        int leaves = 0;
        void leaveEvent(QEvent*) override { ++leaves; }
    };
    Tracker outer;
    auto* inner = new Tracker(&outer);
    Tracker other;
    // WA_UnderMouse is set by hand, as if the pointer were over both the parent and the child.
    // other is left unmarked.
    outer.setAttribute(Qt::WA_UnderMouse, true);
    inner->setAttribute(Qt::WA_UnderMouse, true);
    // One call gives each marked widget a single leave event and clears its mark; the unmarked
    // widget gets none.
    leaveHoveredWidgets();
    EXPECT_EQ(inner->leaves, 1);
    EXPECT_EQ(outer.leaves, 1);
    EXPECT_EQ(other.leaves, 0);
    EXPECT_FALSE(inner->underMouse());
    leaveHoveredWidgets();  // nothing hovered any more
    EXPECT_EQ(inner->leaves, 1);
}

TEST(QtPopupHost, TextWindowReadsRtfAndPlainText)
{
    QtPopupHost host;
    // The page area is the origin for window positions; the next test shows (10,20) landing at
    // (110,120).
    host.setPageArea([] { return QRect(0, 0, 400, 300); });
    DialogLook look = testLook();
    // Fills data and returns true for the two known names only; any other name, such as
    // missing.rtf, returns false.
    look.loadFile = [](const QString& name, QByteArray& data) {
        if (name == QLatin1String("story.rtf"))
            data = QByteArrayLiteral("{\\rtf1\\ansi {\\b Bold} words\\par Second line}");
        else if (name == QLatin1String("plain.txt"))
            data = QByteArrayLiteral("just text\r\nline two");
        else
            return false;
        return true;
    };
    host.setLook(look);
    // A file that does not load opens no window, and textWindow returns false.
    EXPECT_FALSE(host.textWindow(QStringLiteral("T"), 0, 0, 0, 0, QStringLiteral("missing.rtf"), QString()));
    ASSERT_TRUE(host.textWindow(QStringLiteral("Story"), 0, 0, 200, 100, QStringLiteral("story.rtf"),
                                QStringLiteral("wordwrap")));
    // Windows are looked up by file name in any case ("STORY.rtf" finds story.rtf), not by the
    // title given.
    auto* story = qobject_cast<QTextBrowser*>(host.findWindow(QStringLiteral("STORY.rtf")));
    ASSERT_NE(story, nullptr);
    // The RTF is read, not shown as its source.
    EXPECT_EQ(story->document()->toPlainText(), QStringLiteral("Bold words\nSecond line"));
    EXPECT_TRUE(story->document()->firstBlock().begin().fragment().charFormat().font().bold());
    // The option "wordwrap", here in lower case, wraps at the widget width; an empty option leaves
    // NoWrap.
    EXPECT_EQ(story->lineWrapMode(), QTextEdit::WidgetWidth);
    ASSERT_TRUE(host.textWindow(QStringLiteral("Plain"), 0, 0, 0, 0, QStringLiteral("plain.txt"), QString()));
    auto* plain = qobject_cast<QTextBrowser*>(host.findWindow(QStringLiteral("plain.txt")));
    ASSERT_NE(plain, nullptr);
    // The \r\n in plain text becomes a single line break.
    EXPECT_EQ(plain->document()->toPlainText(), QStringLiteral("just text\nline two"));
    EXPECT_EQ(plain->lineWrapMode(), QTextEdit::NoWrap);
    host.closeAll();
}

TEST(QtPopupHost, PopUpImageAndWindows)
{
    QtPopupHost host;
    host.setPageArea([] { return QRect(100, 100, 400, 300); });
    DialogLook look = testLook();
    look.loadImage = [](const QString& name) {
        if (name != QLatin1String("pic.png"))
            return QPixmap();
        QPixmap p(40, 30);
        p.fill(Qt::blue);
        return p;
    };
    host.setLook(look);
    // An image the look cannot load is reported as NotLoaded.
    EXPECT_EQ(host.popUpImage(0, 0, QStringLiteral("gone.png"), 10, QString(), 0), PopUpImageOutcome::NotLoaded);
    EXPECT_EQ(host.popUpImage(0, 0, QStringLiteral("pic.png"), 10, QString(), 0), PopUpImageOutcome::Shown);

    EXPECT_FALSE(host.imageWindow(QStringLiteral("Pic"), 0, 0, QStringLiteral("gone.png")));
    EXPECT_TRUE(host.imageWindow(QStringLiteral("Pic"), 10, 20, QStringLiteral("pic.png")));
    // A window for the same file, in any case, reuses the first one. Only one window is open, and
    // it keeps the first title, "Pic".
    EXPECT_TRUE(host.imageWindow(QStringLiteral("Again"), 10, 20, QStringLiteral("PIC.png")));  // reused
    EXPECT_EQ(host.openWindowCount(), 1);
    QWidget* window = host.findWindow(QStringLiteral("pic.png"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pic"));
    // The position is relative to the page area: (10,20) + (100,100).
    EXPECT_EQ(window->pos(), QPoint(110, 120));
    host.closeCustomWindow(QString());  // custom windows only: the image window stays
    EXPECT_EQ(host.openWindowCount(), 1);
    host.closeWindow(QString());
    QApplication::processEvents();
    // An empty name closes the image window too; the count is read after processEvents.
    EXPECT_EQ(host.openWindowCount(), 0);
    // The host knows no object named Panel, so the custom window is refused.
    EXPECT_EQ(host.customWindow(QStringLiteral("t"), 0, 0, QStringLiteral("Panel"), QString()),
              CustomWindowOutcome::NoSuchObject);
}

}  // namespace
}  // namespace tavrin::test
