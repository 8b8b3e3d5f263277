// The object base without a window: scripts with their kinds and modes,
// enter and exit, disabled and suspended states, captions and hints with
// variables, the variable index, hot keys, tab stops, cursors, groups and
// containers.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <optional>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include "description/object_limits.h"
#include "language/action_request.h"
#include "object_fixture.h"
#include "objects/object_catalogue.h"
#include "objects/object_families.h"
#include "objects/object_layer.h"
#include "objects/repositor.h"

namespace tavrin::test {
namespace {

// Sends a press at (2, 2) and a release at releaseAt straight to the widget, with no event loop. A
// releaseAt outside the widget makes a release that is not a click.
void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint releaseAt = {2, 2})
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(releaseAt), w->mapToGlobal(QPointF(releaseAt)), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Delivered synchronously, so enter and exit scripts, which run at once, are done when these
// return.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Spins the event loop for at least ms milliseconds so deferred scripts and timers get to run.
void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Appends its argument, a space, the running object's name and a semicolon to the variable Out:
// with "click" on object Pic, Out becomes "click Pic;". Out starts empty, so the tests read the
// order of script runs from it.
const QString kAppend = QStringLiteral("SetVar \"[Out]\" \"[Out]%1 [Self];\"");

// Each test gets a fresh fixture and a 300 x 200 page to place objects on.
class ObjectScripts : public ::testing::Test {
protected:
    ObjectFixture f;
    TestPage page{QSize(300, 200)};
};

TEST_F(ObjectScripts, ClickAndRightClickAreDeferredAndRunAsTheObject)
{
    TTavrinObj* pic = f.make(4, &page, QRect(10, 10, 50, 50),
                             {{"Name", QStringLiteral("Pic")},
                              {"ClickAction", kAppend.arg(QStringLiteral("click"))},
                              {"RClickAction", kAppend.arg(QStringLiteral("right"))}});
    click(pic);
    EXPECT_EQ(f.var("Out"), QString()) << "the click script waits for the event loop";
    f.settle();
    EXPECT_EQ(f.var("Out"), QStringLiteral("click Pic;"));
    // The right button runs RClickAction, appending after the earlier click.
    click(pic, Qt::RightButton);
    f.settle();
    EXPECT_EQ(f.var("Out"), QStringLiteral("click Pic;right Pic;"));
}

TEST_F(ObjectScripts, ReleaseOutsideTheObjectIsNoClick)
{
    TTavrinObj* r = f.make(4, &page, QRect(10, 10, 20, 20), {{"ClickAction", kAppend.arg(QStringLiteral("click"))}});
    // The release at (40, 40) lies outside the 20 x 20 object, so no script is posted.
    click(r, Qt::LeftButton, QPoint(40, 40));
    f.settle();
    EXPECT_EQ(f.var("Out"), QString());
}

TEST_F(ObjectScripts, EnterAndExitRunAtOnceAndOnlyOnChange)
{
    TTavrinObj* b = f.make(3, &page, QRect(10, 10, 50, 20),
                           {{"Name", QStringLiteral("Btn")},
                            {"EnterAction", kAppend.arg(QStringLiteral("in"))},
                            {"ExitAction", kAppend.arg(QStringLiteral("out"))}});
    enter(b);
    EXPECT_EQ(f.var("Out"), QStringLiteral("in Btn;")) << "immediate, no event loop needed";
    EXPECT_TRUE(b->mouseInside());
    // A second enter and a second leave change nothing, so each script appears once.
    enter(b);
    leave(b);
    leave(b);
    EXPECT_EQ(f.var("Out"), QStringLiteral("in Btn;out Btn;"));
    EXPECT_FALSE(b->mouseInside());
}

TEST_F(ObjectScripts, SuspendedEventsAndDisabledObjectsRunNothing)
{
    TTavrinObj* b = f.make(
        3, &page, QRect(10, 10, 50, 20),
        {{"EnterAction", kAppend.arg(QStringLiteral("in"))}, {"ClickAction", kAppend.arg(QStringLiteral("click"))}});
    // With events suspended, the mouse is still tracked but no script runs.
    f.context.setEventsSuspended(true);
    enter(b);
    EXPECT_TRUE(b->mouseInside());
    leave(b);
    EXPECT_EQ(f.var("Out"), QString());
    f.context.setEventsSuspended(false);

    setObjectProperty(*b, "EnabledState", false);
    EXPECT_FALSE(b->isEnabled());
    // A disabled object does not even track the mouse: mouseInside stays false after enter.
    enter(b);
    click(b);
    f.settle();
    EXPECT_FALSE(b->mouseInside());
    EXPECT_EQ(f.var("Out"), QString());
}

TEST_F(ObjectScripts, EmptyScriptPostsNothingAndADeletedObjectRunsNothing)
{
    TTavrinObj* r = f.make(4, &page, QRect(0, 0, 20, 20), {});
    // pendingCount is global, so the test compares against the count before rather than against
    // zero.
    const int before = ActionRequestEvent::pendingCount();
    click(r);
    EXPECT_EQ(ActionRequestEvent::pendingCount(), before);

    TTavrinObj* doomed = f.make(4, &page, QRect(0, 0, 20, 20), {{"ClickAction", kAppend.arg(QStringLiteral("late"))}});
    click(doomed);
    EXPECT_EQ(ActionRequestEvent::pendingCount(), before + 1);
    // Deleting the object while its click request is pending drops the request: the count falls
    // back and Out stays empty.
    delete doomed;
    f.settle();
    EXPECT_EQ(ActionRequestEvent::pendingCount(), before);
    EXPECT_EQ(f.var("Out"), QString());
}

TEST_F(ObjectScripts, ContainerRunsItsSizeScriptWhenResizedAfterLoad)
{
    page.show();  // a hidden widget gets its resize only when shown
    auto* box = static_cast<TTavrinContainer*>(f.make(21, &page, QRect(0, 0, 100, 80),
                                                      {{"Name", QStringLiteral("Box")},
                                                       {"SizeAction", kAppend.arg(QStringLiteral("size"))},
                                                       {"LineWidth", 2},
                                                       {"HorzMargin", 3},
                                                       {"VertMargin", 4}}));
    TTavrinObj* filler = f.make(5, box, QRect(0, 0, 10, 10), {{"Anchor", 5}});
    TTavrinObj* top = f.make(5, box, QRect(0, 0, 10, 6), {{"Anchor", 1}});
    // AfterLoad is noticed before any resize, since the size script is tested for resizes after
    // load.
    box->notice(ObjectNotice::AfterLoad, QString());
    box->resize(100, 80);  // the same size: nothing
    f.settle();
    EXPECT_EQ(f.var("Out"), QString());
    box->resize(120, 90);
    f.settle();
    EXPECT_EQ(f.var("Out"), QStringLiteral("size Box;"));
    // Client area: shrunk by the line width and the margins.
    EXPECT_EQ(top->geometry(), QRect(5, 6, 110, 6));
    // At 120 x 90, with line width 2 and margins 3 and 4, the client area is x 5..114 and y 6..83.
    // The top object (Anchor 1) takes its 6 rows at y 6, and the filler (Anchor 5) gets the
    // remaining 72 rows.
    EXPECT_EQ(filler->geometry(), QRect(5, 12, 110, 72));
}

TEST(Captions, PrepareCaptionSubstitutesAndMarksAccessLetters)
{
    ObjectFixture f;
    TestPage page(QSize(10, 10));
    TTavrinObj* b = f.make(3, &page, QRect(0, 0, 5, 5), {});
    f.store.assignVariable(QStringLiteral("X"), QStringLiteral("1&"));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a&b", "a&&b"}, {"^File", "&File"}, {"[X]^y", "1&&&y"}, {"plain", "plain"}, {"[Missing]", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(b->prepareCaption(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Captions, HintsShowCurrentValues)
{
    ObjectFixture f;
    TestPage page(QSize(100, 100));
    page.show();
    TTavrinObj* b = f.make(3, &page, QRect(0, 0, 50, 20), {{"Hint", QStringLiteral("Score: [Score]")}});
    // The variable is set after the object is made, so the tooltip text is worked out when the
    // help event arrives.
    f.store.assignVariable(QStringLiteral("Score"), QStringLiteral("42"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(b, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Score: 42"));
    QToolTip::hideText();
}

TEST(VariableIndex, ReferencesAreTheInnermostBracketedNames)
{
    struct Case {
        const char* text;
        QStringList names;
    } cases[] = {
        {"Count: [Count]", {"[COUNT]"}},
        {"[a] and [B] and [a]", {"[A]", "[B]"}},
        {"[Item[Index]]", {"[INDEX]"}},
        {"no refs ] [", {}},
    };
    // Names come back upper-cased, once each, in order of first use. Of nested brackets only the
    // innermost counts, and unmatched brackets give nothing.
    for (const Case& c : cases)
        EXPECT_EQ(variableReferences(QString::fromUtf8(c.text)), c.names) << c.text;
}

TEST(VariableIndex, ChangeReachesOnlyObjectsShowingTheVariable)
{
    VariableStore store;
    Interpreter interpreter(store);
    ObjectLayer layer(store, interpreter);
    TestPage page(QSize(200, 100));
    auto* shows = static_cast<TTavrinObj*>(layer.createObject(&page, 1, 3));
    auto* other = static_cast<TTavrinObj*>(layer.createObject(&page, 1, 3));
    auto* bound = static_cast<TTavrinObj*>(layer.createObject(&page, 1, 12));
    // The caption says [count] and the bound object's VarName says [Count]. Both land under the
    // upper-cased key [COUNT], so the lookup ignores case.
    setObjectProperty(*shows, "Txt", QStringLiteral("Count: [count]"));
    setObjectProperty(*other, "Txt", QStringLiteral("Other [Else]"));
    setObjectProperty(*bound, "VarName", QStringLiteral("[Count]"));
    other->move(0, 50);
    for (auto* o : {shows, other, bound}) {
        o->resize(80, 20);
        o->endReading();
    }
    page.show();
    QApplication::processEvents();
    // Paint counters are installed only after the first paint has been processed, so they count
    // just the repaints the change causes.
    CountPaints showsPaints, otherPaints, boundPaints;
    shows->installEventFilter(&showsPaints);
    other->installEventFilter(&otherPaints);
    bound->installEventFilter(&boundPaints);

    const auto dependents = layer.context().index().dependents(QStringLiteral("[COUNT]"));
    // Two dependents: the caption object and the bound object, not the one showing [Else].
    EXPECT_EQ(dependents.size(), 2u);
    layer.variableChanged(QStringLiteral("[COUNT]"));
    QApplication::processEvents();
    EXPECT_GE(showsPaints.paints, 1);
    EXPECT_GE(boundPaints.paints, 1);
    EXPECT_EQ(otherPaints.paints, 0) << "an object that does not show the variable is not repainted";

    // A caption that no longer shows the variable leaves the index.
    setObjectProperty(*shows, "Txt", QStringLiteral("fixed"));
    // Resetting the caption removes its entry at once; deleting the bound object removes the last
    // one.
    EXPECT_EQ(layer.context().index().dependents(QStringLiteral("[COUNT]")).size(), 1u);
    delete bound;
    EXPECT_TRUE(layer.context().index().dependents(QStringLiteral("[COUNT]")).empty());
}

// When the window goes (quitting) the index is emptied at once and the store
// stops broadcasting the names it showed; the objects destroyed after it
// find nothing left to take out, and one made after it is indexed again.
TEST(VariableIndex, EmptiedWholeWhenTheWindowGoes)
{
    VariableStore store;
    // With watched-only broadcasting, whether the store broadcasts a name follows the index.
    store.setBroadcastWatchedOnly(true);
    Interpreter interpreter(store);
    ObjectLayer layer(store, interpreter);
    auto page = std::make_unique<TestPage>(QSize(200, 100));
    for (int i = 0; i < 3; ++i) {
        auto* o = static_cast<TTavrinObj*>(layer.createObject(page.get(), 1, 3));
        setObjectProperty(*o, "Txt", QStringLiteral("Count: [count] [Other%1]").arg(i));
        o->endReading();
    }
    // size() is 3 here, with three objects showing four names (Count and Other0 to Other2).
    ASSERT_EQ(layer.context().index().size(), 3);
    EXPECT_TRUE(store.broadcasts(QStringLiteral("Count")));
    EXPECT_TRUE(store.broadcasts(QStringLiteral("Other2")));
    layer.context().windowGone();
    EXPECT_EQ(layer.context().index().size(), 0);
    EXPECT_TRUE(layer.context().index().dependents(QStringLiteral("[COUNT]")).empty());
    EXPECT_FALSE(store.broadcasts(QStringLiteral("Count")));
    EXPECT_FALSE(store.broadcasts(QStringLiteral("Other2")));
    auto* later = static_cast<TTavrinObj*>(layer.createObject(page.get(), 1, 3));
    setObjectProperty(*later, "Txt", QStringLiteral("[count]"));
    EXPECT_EQ(layer.context().index().dependents(QStringLiteral("[COUNT]")).size(), 1u);
    page.reset();  // every object goes, the later one taking itself out
    EXPECT_EQ(layer.context().index().size(), 0);
    EXPECT_FALSE(store.broadcasts(QStringLiteral("Count")));
}

// Qt is told an object paints every pixel only when it is opaque and large
// (kOpaqueMarkArea): small opaque objects are painted over what lies
// beneath them instead. Size and fill changes follow.
TEST(OpaqueObjects, MarkedForQtWhenOpaqueAndLarge)
{
    ObjectFixture f;
    TestPage page(QSize(300, 200));
    page.show();
    TTavrinObj* small = f.make(5, &page, QRect(0, 0, 40, 30), {{"FillColor", 0x00FF0000}});
    TTavrinObj* large = f.make(5, &page, QRect(50, 0, 100, 80), {{"FillColor", 0x00FF0000}});
    TTavrinObj* clear = f.make(5, &page, QRect(0, 100, 100, 80), {{"Transparent", true}, {"FillPattern", 5}});
    TTavrinObj* circle = f.make(6, &page, QRect(150, 100, 100, 80), {});
    QApplication::processEvents();
    EXPECT_FALSE(small->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(large->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(clear->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(circle->testAttribute(Qt::WA_OpaquePaintEvent));
    // Marking follows size changes at once. 40 x 30 (1200) and 100 x 40 (4000) are unmarked, while
    // 64 x 64 (4096) and 100 x 80 (8000) are marked, so kOpaqueMarkArea lies above 4000 and at
    // most 4096.
    small->resize(64, 64);
    large->resize(100, 40);
    EXPECT_TRUE(small->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(large->testAttribute(Qt::WA_OpaquePaintEvent));
    setObjectProperty(*small, "FillPattern", 1);  // no fill: see-through
    EXPECT_FALSE(small->testAttribute(Qt::WA_OpaquePaintEvent));
    // The object named circle stays unmarked even at 200 x 100.
    circle->resize(200, 100);
    EXPECT_FALSE(circle->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(HotKeys, FirstVisibleEnabledObjectInComponentOrderIncludingGroups)
{
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    // The code Ctrl+A maps to, as shortcutCode below confirms.
    const int ctrlA = 0x4041;
    f.make(3, &page, QRect(0, 0, 10, 10),
           {{"Name", QStringLiteral("Hidden")}, {"HotKey", ctrlA}, {"VisibleState", false}});
    f.make(3, &page, QRect(0, 0, 10, 10),
           {{"Name", QStringLiteral("Off")}, {"HotKey", ctrlA}, {"EnabledState", false}});
    TTavrinObj* group = f.make(20, &page, QRect(0, 0, 50, 50), {});
    f.make(
        3, group, QRect(0, 0, 10, 10),
        {{"Name", QStringLiteral("InGroup")}, {"HotKey", ctrlA}, {"ClickAction", kAppend.arg(QStringLiteral("hot"))}});
    f.make(3, &page, QRect(0, 0, 10, 10), {{"Name", QStringLiteral("Later")}, {"HotKey", ctrlA}});
    // The hidden and the disabled objects come first but are skipped. The one inside the group
    // precedes Later in component order, so it wins.
    TTavrinObj* found = ObjectLayer::findHotKey(&page, ctrlA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name(), QStringLiteral("InGroup"));
    // A code that no object has gives nullptr.
    EXPECT_EQ(ObjectLayer::findHotKey(&page, 0x4042), nullptr);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ObjectLayer::shortcutCode(&key), ctrlA);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(ObjectLayer::shortcutCode(&f5), 0x74 | 0x2000 | 0x8000);

    // The button is pressed, held 150 ms and released; its click is deferred.
    auto* button = static_cast<TTavrinButton*>(found);
    QElapsedTimer held;
    held.start();
    button->visibleClick(150);
    EXPECT_GE(held.elapsed(), 150);
    EXPECT_EQ(button->state(), button_state::Up);
    EXPECT_EQ(f.var("Out"), QString());
    // waitMs(50) is what runs the posted script: visibleClick itself returns with Out still empty.
    waitMs(50);
    EXPECT_EQ(f.var("Out"), QStringLiteral("hot InGroup;"));
}

TEST(ObjectStates, GroupsEnableTheirObjectsAndHideThemTogether)
{
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    page.show();
    TTavrinObj* group = f.make(20, &page, QRect(10, 10, 100, 50), {});
    TTavrinObj* inner = f.make(5, group, QRect(10, 5, 20, 20), {});
    // A group with no properties is transparent.
    EXPECT_TRUE(group->isTransparent());
    // The inner object's page offset is the group's position (10, 10). Added to its own (10, 5),
    // it sits at (20, 15) on the page.
    EXPECT_EQ(inner->pageOffset(), QPoint(10, 10));
    EXPECT_EQ(inner->mapTo(&page, QPoint(0, 0)), QPoint(20, 15)) << "X and Y inside a group are relative to it";
    group->setEnabledState(false);
    EXPECT_FALSE(inner->enabledState());
    // Hiding the group hides its objects in Qt terms, while their own visibleState stays true.
    group->setVisibleState(false);
    EXPECT_FALSE(inner->isVisible());
    EXPECT_TRUE(inner->visibleState());
}

// Geometry and font sizes far outside what the window system holds are
// clamped (a hostile description gives X, Y, W, H and FONTSIZE near 2^31).
TEST(ObjectPlaces, GeometryAndFontSizeAreClamped)
{
    // Each value is clamped to the 16-bit range: 2147483647 becomes 32767 and -2147483648 becomes
    // -32768, while negative sizes become 0.
    const struct {
        qint64 x, y, w, h;
        QRect want;
    } cases[] = {
        {10, 20, 30, 40, QRect(10, 20, 30, 40)},
        {2147483647, -2147483648LL, 2147483647, 2147483647, QRect(32767, -32768, 32767, 32767)},
        {-1, -1, -1, -1, QRect(-1, -1, 0, 0)},
        {40000, -40000, 40000, -2147483648LL, QRect(32767, -32768, 32767, 0)},
    };
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    for (const auto& c : cases) {
        TTavrinObj* o = f.make(5, &page, QRect(), {{"Left", c.x}, {"Top", c.y}, {"Width", c.w}, {"Height", c.h}});
        ASSERT_TRUE(o);
        EXPECT_EQ(o->geometry(), c.want) << c.x << "," << c.y << "," << c.w << "," << c.h;
        // Qt's own rectangle arithmetic holds on it.
        EXPECT_NO_FATAL_FAILURE((void)o->isInVisiblePageArea());
    }
    // Points become pixels (10 gives 13, 1000 gives 1333). The sign is dropped, 0 gives the
    // 1-pixel minimum, and far larger sizes stop at 1333.
    const struct {
        qint64 points;
        int pixels;
    } fonts[] = {{10, 13}, {-10, 13}, {0, 1}, {1000, 1333}, {2147483647, 1333}, {-2147483648LL, 1333}};
    for (const auto& c : fonts) {
        TTavrinObj* o = f.make(3, &page, QRect(0, 0, 50, 20), {{"Font.Size", c.points}});
        ASSERT_TRUE(o);
        EXPECT_EQ(o->font().pixelSize(), c.pixels) << c.points;
    }
    // A border wider than any object can be is as wide as the largest
    // object: the border's arithmetic (both sides, the margins, a picture's
    // panning) then holds. Painted, so the sanitizers see that arithmetic.
    for (const int type : {5, 6, 17, 4, 19}) {
        for (const qint64 width : {qint64(1) << 30, qint64(2147483647)}) {
            TTavrinObj* o = f.make(type, &page, QRect(0, 0, 60, 40), {{"LineWidth", width}, {"LineStyle", 0}});
            ASSERT_TRUE(o);
            EXPECT_EQ(o->lineWidth(), kMaxExtent) << type << " " << width;
            QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
            o->render(&image);
        }
    }
    // A line's end points are clamped like positions.
    TTavrinObj* line =
        f.make(7, &page, QRect(), {{"X1", qint64(-2147483648LL)}, {"Y1", 0}, {"X2", qint64(2147483647)}, {"Y2", 10}});
    ASSERT_TRUE(line);
    // The clamped end points -32768 and 32767 give a geometry one pixel wider on each side.
    EXPECT_EQ(line->geometry().left(), -32768 - 1);
    EXPECT_EQ(line->geometry().right(), 32767 + 1);
}

TEST(ObjectStates, TabStopsFollowTheMarqueeAndThePageArea)
{
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    TTavrinObj* button = f.make(3, &page, QRect(10, 10, 40, 20), {});
    TTavrinObj* edit = f.make(9, &page, QRect(10, 40, 40, 20), {});
    TTavrinObj* offPage = f.make(9, &page, QRect(300, 40, 40, 20), {});
    TTavrinObj* rect = f.make(5, &page, QRect(10, 70, 40, 20), {});
    // Outside a page surface every object counts as visible; here the
    // stand-in page is no surface, so the button and edits decide by rules.
    f.context.setShowMarquee(false);
    for (TTavrinObj* o : {button, edit, offPage, rect})
        o->notice(ObjectNotice::AfterLoad, QString());
    // With the marquee off, the button gets no focus but the edit does, and the rectangle gets
    // none.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(edit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(rect->focusPolicy(), Qt::NoFocus);
    f.context.setShowMarquee(true);
    // ReevaluateTabStop makes the button pick up the new marquee setting and take TabFocus.
    button->notice(ObjectNotice::ReevaluateTabStop, QString());
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
}

TEST(ObjectStates, CursorsByObjectType)
{
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    struct Case {
        int type;
        Props props;
        std::optional<Qt::CursorShape> cursor;  // none: the page's (application) cursor
    } cases[] = {
        {3, {}, Qt::PointingHandCursor},
        {4, {}, std::nullopt},
        {4, {{"ClickAction", QStringLiteral("Beep")}}, Qt::PointingHandCursor},
        {8, {}, std::nullopt},
        {8, {{"DragMode", 1}}, Qt::ClosedHandCursor},
        {23, {{"DragMode", 2}, {"ClickAction", QStringLiteral("Beep")}}, Qt::PointingHandCursor},
        {9, {}, Qt::IBeamCursor},
        {10, {}, Qt::PointingHandCursor},
        {5, {}, std::nullopt},
    };
    // A ClickAction gives a pointing hand to a kind that otherwise keeps the page's cursor.
    for (const Case& c : cases) {
        TTavrinObj* o = f.make(c.type, &page, QRect(0, 0, 10, 10), c.props);
        // WA_SetCursor false means the object set no cursor of its own, so the page's cursor
        // shows.
        EXPECT_EQ(o->testAttribute(Qt::WA_SetCursor), c.cursor.has_value()) << c.type;
        if (c.cursor) {
            EXPECT_EQ(o->cursor().shape(), *c.cursor) << c.type;
        }
    }
}

TEST(ObjectPlaces, RequirementMessageAndClientRect)
{
    ObjectFixture f;
    TestPage page(QSize(200, 100));
    TTavrinObj* o = f.make(14, &page, QRect(0, 0, 120, 40), {{"LineWidth", 3}});
    // A line width of 3 takes 3 pixels off each side: 120 x 40 leaves 114 x 34 at (3, 3).
    EXPECT_EQ(o->clientRect(), QRect(3, 3, 114, 34));
    setObjectProperty(*o, "LineStyle", 7);  // clear: nothing drawn, the space still reserved
    EXPECT_EQ(o->clientRect(), QRect(3, 3, 114, 34));
    QImage img(o->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    o->drawRequirementMessage(p, QStringLiteral("Needs a browser"));
    p.end();
    // The corner pixel, white before drawing, is 0xC0C0C0 once the message is drawn.
    EXPECT_EQ(img.pixel(119, 39), qRgb(0xC0, 0xC0, 0xC0));
    bool black = false;
    for (int y = 0; y < img.height() && !black; ++y)
        for (int x = 0; x < img.width() && !black; ++x)
            black = qGray(img.pixel(x, y)) < 64;
    EXPECT_TRUE(black) << "the message is written in black";
}

}  // namespace
}  // namespace tavrin::test
