// Drag and drop of polygons and texts: the 3-pixel threshold, the allowed
// rectangle (an object larger than its parent held at the left and top),
// the largest-overlap target, [DropAccept], [DropX], [DropY] and
// [DropTarget] around the drop script, to the front, hidden while dragged,
// and an object freed by its own drop script. The mouse goes to the page's
// window as the window system gives it, so Qt's grabs route it.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/qtestmouse.h>

#include "object_fixture.h"
#include "objects/object_families.h"
#include "objects/text_object.h"
#include "variables/variable_events.h"

namespace tavrin::test {
namespace {

TEST(DragGeometry, AllowedRectangle)
{
    // The dropped object stays inside its parent.
    EXPECT_EQ(allowedDragRect(QSize(300, 200), QSize(50, 40), QPoint(10, 5)),
              QRect(QPoint(10, 5), QPoint(260, 165)));
    // Larger than the parent: held at the left and top instead of a
    // rectangle turned inside out.
    EXPECT_EQ(allowedDragRect(QSize(300, 200), QSize(400, 250), QPoint(10, 5)), QRect(QPoint(10, 5), QPoint(10, 5)));
    EXPECT_EQ(allowedDragRect(QSize(300, 200), QSize(400, 40), QPoint(10, 5)),
              QRect(QPoint(10, 5), QPoint(10, 165)));
}

TEST(DragGeometry, PositionInsideTarget)
{
    const QRect target(100, 100, 50, 50);
    EXPECT_EQ(positionInsideTarget(QRect(90, 120, 20, 10), target), QPoint(100, 120));
    EXPECT_EQ(positionInsideTarget(QRect(140, 145, 20, 10), target), QPoint(130, 140));
    EXPECT_EQ(positionInsideTarget(QRect(110, 110, 20, 10), target), QPoint(110, 110));
    // Wider than the target and right of its left edge: the right edges meet.
    EXPECT_EQ(positionInsideTarget(QRect(110, 110, 80, 10), target), QPoint(70, 110));
}

// A page in a window of its own, the mouse given to that window.
struct DragPage {
    ObjectFixture f;
    TestPage page{QSize(300, 200)};
    Qt::MouseButtons buttons;
    int time = 0;

    DragPage()
    {
        page.setAttribute(Qt::WA_DontShowOnScreen, false);
        page.show();
        EXPECT_TRUE(page.windowHandle());
    }
    TTavrinObj* make(int type, QRect r, Props props) { return f.make(type, &page, r, props); }
    void send(QPoint p, QEvent::Type type, Qt::MouseButton b)
    {
        if (type == QEvent::MouseButtonPress)
            buttons |= b;
        else if (type == QEvent::MouseButtonRelease)
            buttons &= ~b;
        QWindow* w = page.windowHandle();
        qt_handleMouseEvent(w, QPointF(p), QPointF(w->mapToGlobal(p)), buttons, b, type, Qt::NoModifier, ++time);
    }
    // Press at `from`, move by `by` in steps of at most 4 pixels, release.
    void drag(QPoint from, QPoint by)
    {
        send(from, QEvent::MouseMove, Qt::NoButton);
        send(from, QEvent::MouseButtonPress, Qt::LeftButton);
        const int steps = (qMax(qAbs(by.x()), qAbs(by.y())) + 3) / 4;
        for (int i = 1; i <= steps; ++i)
            send(from + QPoint(by.x() * i / steps, by.y() * i / steps), QEvent::MouseMove, Qt::NoButton);
        send(from + by, QEvent::MouseButtonRelease, Qt::LeftButton);
        ObjectFixture::settle();
        time += 1000;  // no double click with the next press
    }
    QString var(const char* name) const { return f.var(name); }
};

const QString kRecordDrop = QStringLiteral(
    "SetVar \"[Accepted]\" \"[DropAccept]\"\r\nSetVar \"[AtX]\" \"[DropX]\"\r\nSetVar \"[AtY]\" \"[DropY]\"\r\n"
    "SetVar \"[Target]\" \"[DropTarget]\"");

TEST(DragAndDrop, TwoPixelsIsAClickThreePixelsADrag)
{
    DragPage d;
    TTavrinObj* p = d.make(23, QRect(20, 20, 40, 30),
                           {{"Name", QStringLiteral("P")},
                            {"DragMode", 1},
                            {"ClickAction", QStringLiteral("Math \"[Clicks]+1\" \"0\" \"[Clicks]\"")}});
    d.drag(QPoint(30, 30), QPoint(2, 2));
    EXPECT_EQ(d.var("Clicks"), QStringLiteral("1"));
    EXPECT_EQ(p->pos(), QPoint(20, 20));
    d.drag(QPoint(30, 30), QPoint(3, 0));
    EXPECT_EQ(d.var("Clicks"), QStringLiteral("1"));  // a drag is no click
    EXPECT_EQ(p->pos(), QPoint(23, 20));
    d.drag(QPoint(33, 30), QPoint(0, -3));
    EXPECT_EQ(p->pos(), QPoint(23, 17));
    // Not draggable: every press is a click.
    p->applyProperty("DragMode", 4);
    d.drag(QPoint(33, 27), QPoint(10, 10));
    EXPECT_EQ(d.var("Clicks"), QStringLiteral("2"));
    EXPECT_EQ(p->pos(), QPoint(23, 17));
}

TEST(DragAndDrop, AnywhereStaysInsideTheParent)
{
    DragPage d;
    TTavrinObj* p = d.make(23, QRect(20, 20, 40, 30), {{"DragMode", 1}});
    d.drag(QPoint(30, 30), QPoint(50, 40));
    EXPECT_EQ(p->pos(), QPoint(70, 60));
    d.drag(QPoint(80, 70), QPoint(400, 300));  // far past the corner
    EXPECT_EQ(p->pos(), QPoint(260, 170));
    d.drag(QPoint(270, 180), QPoint(-400, -300));
    EXPECT_EQ(p->pos(), QPoint(0, 0));
    // Larger than the page: pinned at its left and top.
    TTavrinObj* big = d.make(23, QRect(0, 0, 350, 250), {{"DragMode", 1}});
    big->raise();
    d.drag(QPoint(100, 100), QPoint(60, 50));
    EXPECT_EQ(big->pos(), QPoint(0, 0));
}

TEST(DragAndDrop, LargestOverlapWinsAndTheEarlierOfTwoEqual)
{
    DragPage d;
    d.make(5, QRect(100, 20, 60, 60), {{"Name", QStringLiteral("Left")}});
    d.make(5, QRect(170, 20, 60, 60), {{"Name", QStringLiteral("Right")}});
    TTavrinObj* p = d.make(23, QRect(10, 100, 20, 20),
                           {{"Name", QStringLiteral("P")},
                            {"DragMode", 2},
                            {"DropTargets", QStringLiteral("Nowhere|Right|Left")},
                            {"DropAction", kRecordDrop}});
    // Mostly over Right (it straddles the gap between 160 and 170).
    d.drag(QPoint(20, 110), QPoint(148, -70));  // to (158, 30)
    EXPECT_EQ(d.var("Accepted"), QStringLiteral("True"));
    EXPECT_EQ(d.var("Target"), QStringLiteral("Right"));
    EXPECT_EQ(d.var("AtX"), QStringLiteral("170"));  // moved inside the target
    EXPECT_EQ(d.var("AtY"), QStringLiteral("30"));
    EXPECT_EQ(p->pos(), QPoint(170, 30));
    // The variables are empty again after the drop.
    EXPECT_EQ(d.f.store.lookupVariable(QStringLiteral("DROPACCEPT")), QString());
    // Equal overlaps (5 pixels over each): Right is named first.
    d.drag(QPoint(180, 40), QPoint(-15, 0));  // to (155, 30): 155..175 over 160 and 170
    EXPECT_EQ(d.var("Target"), QStringLiteral("Right"));
    EXPECT_EQ(p->pos(), QPoint(170, 30));
}

TEST(DragAndDrop, NoTargetOverlapsAndTheScriptAcceptsAnyway)
{
    DragPage d;
    d.make(5, QRect(200, 100, 60, 60), {{"Name", QStringLiteral("Bin")}});
    TTavrinObj* p = d.make(23, QRect(10, 10, 20, 20),
                           {{"DragMode", 2}, {"DropTargets", QStringLiteral("Bin")}, {"DropAction", kRecordDrop}});
    d.drag(QPoint(20, 20), QPoint(40, 40));
    EXPECT_EQ(d.var("Accepted"), QStringLiteral("False"));
    EXPECT_EQ(d.var("Target"), QString());
    EXPECT_EQ(p->pos(), QPoint(10, 10));  // rejected: it stays
    // The script accepts and places it itself; a coordinate that is not a
    // whole number keeps the proposed one.
    p->applyProperty("DropAction", QStringLiteral("SetVar \"[DropAccept]\" \"true\"\r\nSetVar \"[DropX]\" \"123\"\r\n"
                                                  "SetVar \"[DropY]\" \"4.5\""));
    d.drag(QPoint(20, 20), QPoint(40, 40));
    EXPECT_EQ(p->pos(), QPoint(123, 50));
}

TEST(DragAndDrop, WithoutTargetsTheObjectUnderThePointer)
{
    DragPage d;
    d.make(5, QRect(150, 100, 100, 80), {{"Name", QStringLiteral("Floor")}, {"EnabledState", false}});
    TTavrinObj* p = d.make(23, QRect(10, 10, 20, 20), {{"DragMode", 1}, {"DropAction", kRecordDrop}});
    d.drag(QPoint(20, 20), QPoint(160, 120));
    EXPECT_EQ(d.var("Accepted"), QStringLiteral("True"));
    EXPECT_EQ(d.var("Target"), QStringLiteral("Floor"));  // disabled objects count
    EXPECT_EQ(p->pos(), QPoint(170, 130));
    d.drag(QPoint(180, 140), QPoint(-150, -120));
    EXPECT_EQ(d.var("Target"), QString());  // nothing under the pointer
    EXPECT_EQ(d.var("Accepted"), QStringLiteral("True"));
}

TEST(DragAndDrop, ToFrontAndHiddenWhileDragged)
{
    DragPage d;
    TTavrinObj* p = d.make(23, QRect(10, 10, 20, 20), {{"DragMode", 1 | 4 | 8}});
    TTavrinObj* over = d.make(5, QRect(100, 100, 50, 50), {});
    ASSERT_GT(d.page.children().indexOf(over), d.page.children().indexOf(p));
    d.send(QPoint(20, 20), QEvent::MouseButtonPress, Qt::LeftButton);
    d.send(QPoint(30, 30), QEvent::MouseMove, Qt::NoButton);
    EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(p->visibleState());
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              d.f.context.dragCursor.shape());
    d.send(QPoint(110, 110), QEvent::MouseMove, Qt::NoButton);
    d.send(QPoint(110, 110), QEvent::MouseButtonRelease, Qt::LeftButton);
    ObjectFixture::settle();
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(p->pos(), QPoint(100, 100));
    EXPECT_GT(d.page.children().indexOf(p), d.page.children().indexOf(over));  // now in front
}

// The drop script's variable change frees the object, as a publication
// switch in the script would.
class FreeOnChange : public VariableChangeListener {
public:
    QPointer<TTavrinObj> victim;
    void variableChanged(const QString& name, const QString&) override
    {
        if (name == QLatin1String("[KILL]") && victim)
            delete victim.data();
    }
};

TEST(DragAndDrop, ObjectFreedByItsOwnDropScript)
{
    DragPage d;
    FreeOnChange freeing;
    d.f.store.setChangeListener(&freeing);
    freeing.victim = d.make(23, QRect(10, 10, 20, 20),
                            {{"DragMode", 1 | 8},
                             {"DropAction", QStringLiteral("SetVar \"[Kill]\" \"now\"\r\nSetVar \"[After]\" \"ran\"")}});
    d.drag(QPoint(20, 20), QPoint(40, 40));
    EXPECT_TRUE(freeing.victim.isNull());
    EXPECT_EQ(d.var("After"), QStringLiteral("ran"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The page takes the mouse as before.
    d.drag(QPoint(20, 20), QPoint(10, 10));
    d.f.store.setChangeListener(nullptr);
}

TEST(DragAndDrop, TextIsDraggedByItsText)
{
    DragPage d;
    TTavrinObj* t = d.make(8, QRect(10, 10, 80, 30),
                           {{"DragMode", 1}, {"Txt", QStringLiteral("Drag me by these words")}});
    t->notice(ObjectNotice::PageEnter, QString());  // the inner control exists while the page is shown
    ASSERT_NE(static_cast<TTavrinText*>(t)->richText(), nullptr);
    d.drag(QPoint(30, 20), QPoint(40, 20));
    EXPECT_EQ(t->pos(), QPoint(50, 30));
}

}  // namespace
}  // namespace tavrin::test
