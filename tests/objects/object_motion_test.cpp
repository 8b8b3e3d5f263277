// Objects moving along paths on the publication clock, and ShowObject and
// HideObject with an effect, through the actions as a publication runs them.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "description/object_properties.h"
#include "hosts/publication_clock.h"
#include "hosts/script_wait.h"
#include "language/action_request.h"
#include "language/script_kinds.h"
#include "object_fixture.h"
#include "objects/object_motion.h"
#include "objects/script_objects.h"
#include "objects/tavrin_obj.h"
#include "pages_window.h"

namespace tavrin::test {
namespace {

namespace P = property;

// A script's wait lets the virtual clock run a millisecond at a time.
class ClockWait final : public ScriptWait {
public:
    explicit ClockWait(VirtualClock& clock) : clock_(clock) {}
    void waitUntil(const std::function<bool()>& done, bool) override
    {
        for (int guard = 0; !done() && guard < 1000000; ++guard)
            clock_.advance(1);
    }
    void busyWait(int ms, const std::function<bool()>&) override { clock_.advance(ms); }
    void waitOutside(const std::function<bool()>&) override {}
    void endInputHold(bool) override {}

private:
    VirtualClock& clock_;
};

// Records the subroutine requests posted to the main window.
class Requests : public QObject {
public:
    QStringList seen;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != ActionRequestEvent::eventType())
            return false;
        auto* request = static_cast<ActionRequestEvent*>(e);
        request->claim();
        seen.append(QStringLiteral("%1 %2").arg(request->eventKind()).arg(request->script()));
        return true;
    }
};

class ObjectMotionTest : public ::testing::Test {
protected:
    ObjectMotionTest() : lookup(&window), motion(f.interpreter.services(), &window), wait(clock)
    {
        f.context.setWindow(&window);
        EngineServices& s = f.interpreter.services();
        s.objects = lookup;
        s.movers = motion;
        s.transitions = motion;
        s.clock = clock;
        s.wait = wait;
        window.main_.installEventFilter(&requests);
        window.main_.show();
    }
    ~ObjectMotionTest() override
    {
        EngineServices& s = f.interpreter.services();
        s.objects.reset();
        s.movers.reset();
        s.transitions.reset();
        s.clock.reset();
        s.wait.reset();
        f.context.setWindow(nullptr);
    }
    TTavrinObj* make(int page, QRect bounds, const char* name)
    {
        TTavrinObj* o =
            f.make(int(ObjectType::Rectangle), window.pages()->pageAt(page)->surface(), bounds, {{P::Name, name}});
        o->notice(ObjectNotice::AfterLoad, QString());
        window.objects.push_back({page, o});
        return o;
    }
    void run(const QString& script)
    {
        f.interpreter.runScript(script, 0, event_kind::Startup, object_type::Publication, QString());
        QCoreApplication::sendPostedEvents();
    }
    void moveAlong(const char* name, const char* path, const char* delay, const char* options,
                   const char* end = "")
    {
        run(QStringLiteral("MoveObjectAlongPath \"%1\" \"%2\" \"%3\" \"%4\" \"%5\"")
                .arg(QLatin1String(name), QLatin1String(path), QLatin1String(delay), QLatin1String(options),
                     QLatin1String(end)));
    }
    // The object's top-left corner after the clock moved to `at`.
    QPoint at(TTavrinObj* o, qint64 time)
    {
        clock.advance(time - clock.nowMs());
        return o->pos();
    }

    ObjectFixture f;
    VirtualClock clock;
    PagesWindow window;
    ObjectLookup lookup;
    ObjectMotion motion;
    ClockWait wait;
    Requests requests;
};

TEST(PathWalk, TwoPixelsAlongTheLongerAxisRoundedToEvenNeverPastTheTarget)
{
    PathWalk w;
    // dx 4, dy 1: two steps; the minor axis is at 0.5 after the first,
    // which rounds to the even 0.
    ASSERT_TRUE(w.aim(4, 1));
    w.step();
    EXPECT_EQ(QPoint(w.x, w.y), QPoint(2, 0));
    w.step();
    EXPECT_EQ(QPoint(w.x, w.y), QPoint(4, 1));
    EXPECT_TRUE(w.arrived());
    // An odd distance: the last step stops at the target, going left too.
    w.land();
    ASSERT_TRUE(w.aim(-1, 1));
    w.step();
    w.step();
    EXPECT_EQ(QPoint(w.x, w.y), QPoint(0, 1));
    w.step();
    EXPECT_EQ(QPoint(w.x, w.y), QPoint(-1, 1));
    EXPECT_TRUE(w.arrived());
    w.land();
    EXPECT_FALSE(w.aim(-1, 1));  // already there: no step
}

TEST_F(ObjectMotionTest, ThePathAddressesTheCentreTwoPixelsAStepOnTheClock)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");  // centre (20, 20)
    moveAlong("box", "100,100,200,100", "10", "");
    // The first step at once, then one every 10 ms: 40 steps to (100, 100),
    // 50 more to (200, 100).
    EXPECT_EQ(box->pos(), QPoint(12, 12));
    const std::pair<qint64, QPoint> expected[] = {
        {10, {14, 14}}, {380, {88, 88}}, {390, {90, 90}}, {400, {92, 90}}, {880, {188, 90}}, {890, {190, 90}}};
    for (const auto& [time, place] : expected)
        EXPECT_EQ(at(box, time), place) << time;
    EXPECT_TRUE(motion.isMoving(QStringLiteral("BOX")));
    clock.advance(10);
    EXPECT_FALSE(motion.isMoving(QStringLiteral("Box")));
    EXPECT_EQ(at(box, 2000), QPoint(190, 90));
}

TEST_F(ObjectMotionTest, OptionsLeftTopRestoreAndPointsWhereTheObjectIs)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");
    // The first point is where the centre is: no step, no delay.
    moveAlong("Box", "20,20,30,20", "10", "");
    EXPECT_EQ(box->pos(), QPoint(12, 10));
    EXPECT_EQ(at(box, 40), QPoint(20, 10));
    // The walk ends a step delay after the last step.
    EXPECT_TRUE(motion.isMoving(QStringLiteral("Box")));
    clock.advance(10);
    EXPECT_FALSE(motion.isMoving(QStringLiteral("Box")));

    // LeftTop: the points address the top-left corner; Restore: back to the
    // start at the end.
    moveAlong("Box", "20,16", "5", "lefttop RESTORE");
    EXPECT_EQ(box->pos(), QPoint(20, 12));
    clock.advance(10);
    EXPECT_EQ(box->pos(), QPoint(20, 16));
    clock.advance(5);
    EXPECT_EQ(box->pos(), QPoint(20, 10));
    EXPECT_FALSE(motion.isMoving(QStringLiteral("Box")));

    // Expressions and items that are neither count as 0; an unpaired x is
    // ignored.
    moveAlong("Box", "(2+2)*5,nonsense,7", "1", "LeftTop");
    clock.advance(100);
    EXPECT_EQ(box->pos(), QPoint(20, 0));
}

TEST_F(ObjectMotionTest, LoopGoesBackAndForthUntilStopped)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");
    moveAlong("Box", "40,20,20,20", "10", "Loop");
    // Ten steps each way: at (40, 20) after step 10, back at (20, 20) after
    // step 20, then forward again from the last point.
    EXPECT_EQ(at(box, 90), QPoint(30, 10));
    EXPECT_EQ(at(box, 190), QPoint(10, 10));
    EXPECT_EQ(at(box, 200), QPoint(12, 10));
    EXPECT_EQ(at(box, 290), QPoint(30, 10));
    EXPECT_EQ(at(box, 300), QPoint(28, 10));
    EXPECT_TRUE(motion.isMoving(QStringLiteral("Box")));
    run(QStringLiteral("StopMovingObject \"Box\""));
    EXPECT_FALSE(motion.isMoving(QStringLiteral("Box")));
    EXPECT_EQ(at(box, 1000), QPoint(28, 10));

    // A loop over the one point where the object is walks on the spot
    // without holding the main thread.
    moveAlong("Box", "38,20", "10", "Loop");
    clock.advance(100);
    EXPECT_TRUE(motion.isMoving(QStringLiteral("Box")));
    run(QStringLiteral("StopMovingObject \"\""));
    EXPECT_EQ(motion.moverCount(), 0);
}

TEST_F(ObjectMotionTest, StopRestoresAndQueuesTheEndSubroutine)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");
    TTavrinObj* other = make(1, QRect(100, 10, 20, 20), "Other");
    moveAlong("Box", "200,20", "10", "Restore", "BoxDone");
    moveAlong("Other", "200,20", "10", "", "OtherDone");
    // Already moving: the second start is ignored.
    moveAlong("Box", "20,200", "1", "", "Never");
    clock.advance(50);
    EXPECT_EQ(box->pos(), QPoint(22, 10));
    EXPECT_EQ(other->pos(), QPoint(112, 10));
    run(QStringLiteral("StopMovingObject \"box\""));
    EXPECT_EQ(box->pos(), QPoint(10, 10));
    EXPECT_TRUE(motion.isMoving(QStringLiteral("Other")));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.seen, QStringList{QStringLiteral("58 BoxDone")});
    // An empty name stops every mover; the end runs once.
    run(QStringLiteral("StopMovingObject \"\""));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.seen, (QStringList{QStringLiteral("58 BoxDone"), QStringLiteral("58 OtherDone")}));
    EXPECT_EQ(other->pos(), QPoint(112, 10));
    // A path run to its end queues its subroutine too.
    moveAlong("Box", "22,20", "10", "", "Short");
    clock.advance(10);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.seen.last(), QStringLiteral("58 Short"));
}

TEST_F(ObjectMotionTest, WaitHoldsTheScriptUntilTheMoveEnds)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");
    run(QStringLiteral("MoveObjectAlongPath \"Box\" \"60,20\" \"x\" \"Wait\" \"\"\r\n"
                       "GetObjectInfo \"Box\" \"Left\" \"[After]\""));
    // 20 steps at the default delay of 15 ms, the last one at 19 x 15; the
    // walk ends a delay later.
    EXPECT_EQ(f.var("After"), QStringLiteral("50"));
    EXPECT_EQ(box->pos(), QPoint(50, 10));
    EXPECT_EQ(clock.nowMs(), 20 * 15);
}

TEST_F(ObjectMotionTest, AnObjectThatGoesOrAPublicationSwitchEndsTheMoveSafely)
{
    TTavrinObj* box = make(1, QRect(10, 10, 20, 20), "Box");
    TTavrinObj* other = make(1, QRect(100, 10, 20, 20), "Other");
    moveAlong("Box", "200,20", "10", "Restore", "Gone");
    moveAlong("Other", "200,20", "10", "Restore", "Switched");
    clock.advance(20);
    window.objects.erase(window.objects.begin());
    delete box;
    clock.advance(20);
    EXPECT_FALSE(motion.isMoving(QStringLiteral("Box")));
    // The window goes: the movers are dropped without their end scripts.
    motion.setWindow(nullptr);
    clock.advance(100);
    EXPECT_EQ(other->pos(), QPoint(110, 10));
    EXPECT_EQ(motion.moverCount(), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(requests.seen.isEmpty());
    motion.setWindow(&window);
}

TEST_F(ObjectMotionTest, ShowAndHideWithAnEffectPlayOnTheClockAndLeaveNoOverlay)
{
    TTavrinObj* box = make(1, QRect(40, 30, 50, 40), "Box");
    QWidget* top = box->window();
    const int children = int(top->findChildren<QWidget*>().size());
    run(QStringLiteral("HideObject \"Box\" \"Wipe Down\" \"5\""));
    EXPECT_FALSE(box->visibleState());
    // Forty pixels in steps of 9: five frames of 7 ms each.
    EXPECT_EQ(clock.takeOwed(), 35);
    EXPECT_EQ(int(top->findChildren<QWidget*>().size()), children) << "the overlay is gone";
    run(QStringLiteral("ShowObject \"Box\" \"Dissolve\" \"x\""));
    EXPECT_TRUE(box->visibleState());
    EXPECT_EQ(clock.takeOwed(), 8 * 50);  // a speed that is not a number is 5
    // Without an effect nothing is owed.
    run(QStringLiteral("HideObject \"Box\" \"\" \"\"\r\nShowObject \"Box\" \"None\" \"3\""));
    EXPECT_EQ(clock.takeOwed(), 0);
    EXPECT_TRUE(box->visibleState());
}

}  // namespace
}  // namespace tavrin::test
