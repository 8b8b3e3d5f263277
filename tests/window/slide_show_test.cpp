/*
 * Checks the slide show's page stepping and timing against a virtual clock, plus the page
 * history's cap. VirtualClock runs due timers as advance moves its time, so each test steps time
 * by exact milliseconds and then reads what the host logged. FakeShowHost stands in for the
 * window: it holds the page list and the current page, and logs the pages shown, errors set and
 * subroutines called, which SlideShow reaches only through the SlideShowHost calls.
 */
#include <gtest/gtest.h>

#include "window/page_history.h"
#include "hosts/publication_clock.h"
#include "window/slide_show.h"

namespace tavrin {
namespace {

TEST(VirtualClock, TimersFireInDueOrderAndRepeat)
{
    VirtualClock clock;
    QStringList log;
    auto a = clock.createTimer([&] { log.append(QStringLiteral("a%1").arg(clock.nowMs())); });
    auto b = clock.createTimer([&] { log.append(QStringLiteral("b%1").arg(clock.nowMs())); });
    a->start(300);
    b->start(200);
    // a is due every 300 ms and b every 200 ms: b at 200, 400, 600 and a at 300, 600 fall within
    // 650.
    clock.advance(650);
    // Equal due times fire in creation order.
    EXPECT_EQ(log, (QStringList{"b200", "a300", "b400", "a600", "b600"}));
    b->stop();
    a.reset();  // a deleted timer never fires
    // With b stopped and a deleted, a further second adds no entry.
    clock.advance(1000);
    EXPECT_EQ(log.size(), 5);
}

class FakeShowHost : public SlideShowHost {
public:
    // Index 0 has an empty name, so A, B and C are pages 1 to 3 and pageNames leaves index 0 out;
    // findPage ignores case and gives -1 for a missing name.
    QStringList pages{QStringLiteral(""), "A", "B", "C"};
    int current = 1;
    QStringList shown, errors, subroutines;
    bool labelExists = true;

    int findPage(const QString& name) const override
    {
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int currentPageIndex() const override { return current; }
    QStringList pageNames() const override { return pages.mid(1); }
    void changeToPage(int index) override
    {
        current = index;
        shown.append(pages[index]);
    }
    void setLastError(const QString& text) override { errors.append(text); }
    bool callSubroutine(const QString& label) override
    {
        subroutines.append(label);
        return labelExists;
    }
};

class SlideShowTest : public ::testing::Test {
protected:
    FakeShowHost host;
    VirtualClock clock;
    SlideShow show{host, clock};
};

TEST_F(SlideShowTest, AllPagesAtTheSmallestInterval)
{
    host.current = 3;
    show.start(QStringLiteral("all"), QStringLiteral("50"), QString(), QString());
    // The asked 50 ms is raised to the 100 ms floor; A shows at start, B and C after each further
    // 100 ms.
    EXPECT_EQ(show.interval(), 100);
    EXPECT_EQ(host.shown, QStringList{"A"});
    clock.advance(100);
    EXPECT_EQ(host.shown, (QStringList{"A", "B"}));
    clock.advance(100);
    EXPECT_EQ(host.shown, (QStringList{"A", "B", "C"}));
}

TEST_F(SlideShowTest, IntervalThatIsNoNumberIsTwoSeconds)
{
    show.start(QStringLiteral("A|B"), QStringLiteral("soon"), QString(), QString());
    EXPECT_EQ(show.interval(), 2000);
}

TEST_F(SlideShowTest, NonLoopingShowCallsItsEndOneIntervalAfterTheLastPage)
{
    host.current = 3;
    show.start(QStringLiteral("A|B|C"), QStringLiteral("500"), QString(), QStringLiteral("Done"));
    // A shows at start, B at 500, C at 1000; Done is due one interval later, at 1500, so 1499 ms
    // is not enough.
    clock.advance(1000);
    EXPECT_EQ(host.shown, (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(host.subroutines.isEmpty());
    clock.advance(499);
    EXPECT_TRUE(host.subroutines.isEmpty());
    clock.advance(1);
    EXPECT_EQ(host.subroutines, QStringList{"Done"});
    EXPECT_FALSE(show.exists());
}

TEST_F(SlideShowTest, LoopHaltsAtAMissingPageUntilStopped)
{
    host.current = 3;
    show.start(QStringLiteral("A|Nowhere|B"), QStringLiteral("100"), QStringLiteral("LOOP"), QStringLiteral("End"));
    clock.advance(100);
    EXPECT_EQ(host.shown, QStringList{"A"});
    // The missing page sets the error with its name and halts the loop: the show still runs but
    // its timer is off, so nothing more appears until stop calls End.
    EXPECT_EQ(host.errors, QStringList{"\"Nowhere\"\rThis page does not exist."});
    EXPECT_TRUE(show.running());
    EXPECT_FALSE(show.timerActive());
    clock.advance(1000);
    EXPECT_EQ(host.shown, QStringList{"A"});
    show.stop();
    EXPECT_EQ(host.subroutines, QStringList{"End"});
}

TEST_F(SlideShowTest, PauseTwiceAdvancesAtOnce)
{
    host.current = 3;
    show.start(QStringLiteral("A|B|C"), QStringLiteral("1000"), QString(), QString());
    show.pause();
    EXPECT_FALSE(show.running());
    clock.advance(5000);
    EXPECT_EQ(host.shown, QStringList{"A"});
    // A second pause resumes at once with the next page and restarts the timer.
    show.pause();
    EXPECT_EQ(host.shown, (QStringList{"A", "B"}));
    EXPECT_TRUE(show.timerActive());
}

TEST_F(SlideShowTest, StoppingAPausedShowCallsNoEnd)
{
    show.start(QStringLiteral("B"), QStringLiteral("100"), QString(), QStringLiteral("End"));
    show.pause();
    show.stop();
    // Unlike stopping a running show, stopping a paused one skips the end subroutine.
    EXPECT_TRUE(host.subroutines.isEmpty());
}

TEST_F(SlideShowTest, MissingEndSubroutineSetsLastError)
{
    host.labelExists = false;
    show.start(QStringLiteral("B"), QStringLiteral("100"), QString(), QStringLiteral("Gone"));
    show.stop();
    // callSubroutine answers false here, so the missing end subroutine is reported as the last
    // error.
    EXPECT_EQ(host.errors, QStringList{"Action references a subroutine that does not exist."});
}

TEST_F(SlideShowTest, FirstEntryMissingRemovesTheShowWithoutItsEnd)
{
    show.start(QStringLiteral("Nowhere|A"), QStringLiteral("100"), QString(), QStringLiteral("End"));
    EXPECT_FALSE(show.exists());
    EXPECT_TRUE(host.subroutines.isEmpty());
    EXPECT_EQ(host.errors.size(), 1);
}

TEST(PageHistory, KeepsTheLast25LeftPages)
{
    PageHistory h;
    for (int i = 1; i <= 30; ++i)
        h.recordLeft(i);
    EXPECT_EQ(h.entries().size(), 25);
    // Thirty pages left, the oldest five drop out: entries run from 6 to 30.
    EXPECT_EQ(h.entries().first(), QStringLiteral("6"));
    EXPECT_EQ(h.last(), 30);
    h.setRecording(false);
    // With recording off, leaving page 99 changes nothing.
    h.recordLeft(99);
    EXPECT_EQ(h.last(), 30);
}

}  // namespace
}  // namespace tavrin
