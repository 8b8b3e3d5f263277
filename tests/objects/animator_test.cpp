// Animated GIFs on virtual time: frames follow their delays, loops are
// counted and the done script runs once after the last, AutoRewind decides
// between the first and the last frame at the end and between a stop and a
// pause, a pause continues from its frame, page changes and hiding release
// the image, and AutoSizing holds.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include "description/object_properties.h"
#include "gif_writer.h"
#include "hosts/publication_clock.h"
#include "imaging/animation_reader.h"
#include "imaging/image_cache.h"
#include "object_fixture.h"
#include "objects/object_families.h"

namespace tavrin::test {
namespace {

namespace P = property;

constexpr int kAnimator = 19;
const QSize kSize(6, 4);
// Frames red, green, blue for 100, 200 and 300 ms: a loop takes 600 ms.
const QList<QRgb> kPalette{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

class Animator : public ::testing::Test {
protected:
    Animator() : page(QSize(200, 100))
    {
        f.context.setImages(&cache);
        f.interpreter.services().clock = clock;
        write("three.gif", {solidFrame(kSize, 0, 10), solidFrame(kSize, 1, 20), solidFrame(kSize, 2, 30)});
        page.show();
    }
    ~Animator() override { f.interpreter.services().clock.reset(); }

    void write(const char* name, const QList<GifFrameData>& frames)
    {
        QFile out(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(writeGif(kSize, kPalette, frames));
    }
    TTavrinAnimator* make(Props props, const char* file = "three.gif")
    {
        auto* o = static_cast<TTavrinAnimator*>(
            f.make(kAnimator, &page, QRect(10, 10, 50, 50),
                   props));
        o->applyProperty(P::ImageFile, dir.filePath(QString::fromLatin1(file)));
        return o;
    }
    static void enter(TTavrinObj* o)
    {
        o->notice(ObjectNotice::PageEnter, QString());
        o->notice(ObjectNotice::PageShown, QString());
    }
    // The frame on show by its colour: 0 red, 1 green, 2 blue.
    static int shown(const TTavrinAnimator* o)
    {
        const QRgb c = o->frame().pixel(0, 0);
        return qRed(c) ? 0 : qGreen(c) ? 1 : qBlue(c) ? 2 : -1;
    }
    void advance(int ms)
    {
        clock.advance(ms);
        f.settle();
    }

    QTemporaryDir dir;
    ImageCache cache;
    VirtualClock clock;
    ObjectFixture f;
    TestPage page;
};

TEST_F(Animator, FramesFollowTheirDelaysOnThePublicationClock)
{
    TTavrinAnimator* o = make({{"LoopCount", 0}});
    EXPECT_FALSE(o->loaded());  // nothing before its page is shown
    enter(o);
    ASSERT_TRUE(o->loaded());
    EXPECT_TRUE(o->playing());
    EXPECT_EQ(o->frameCount(), 3);
    // Time, frame on show: endless loops.
    const std::pair<int, int> steps[] = {{99, 0}, {1, 1}, {199, 1}, {1, 2}, {300, 0}, {100, 1}, {500, 0}};
    for (const auto& [ms, frame] : steps) {
        advance(ms);
        EXPECT_EQ(shown(o), frame) << "after " << clock.nowMs() << " ms";
    }
    EXPECT_TRUE(o->playing());
}

TEST_F(Animator, TheDoneScriptRunsOnceAfterTheLastLoop)
{
    struct Case {
        bool rewind;
        int lastFrame;
    } const cases[] = {{true, 0}, {false, 2}};
    for (const Case& c : cases) {
        f.store.assignVariable(QStringLiteral("[Done]"), QString());
        TTavrinAnimator* o =
            make({{"LoopCount", 2}, {"AutoRewind", c.rewind}, {"DoneAction", "SetVar \"[Done]\" \"[Done]x\""}});
        enter(o);
        advance(1199);
        EXPECT_EQ(f.var("Done"), QString());
        EXPECT_EQ(o->loopsDone(), 1);
        advance(1);
        EXPECT_EQ(f.var("Done"), QStringLiteral("x"));
        EXPECT_FALSE(o->playing());
        EXPECT_FALSE(o->animating());
        EXPECT_EQ(shown(o), c.lastFrame) << "AutoRewind " << c.rewind;
        advance(5000);
        EXPECT_EQ(f.var("Done"), QStringLiteral("x"));
        EXPECT_EQ(shown(o), c.lastFrame);
        delete o;
    }
}

TEST_F(Animator, WithoutAutoRewindStopPausesAndPlayContinuesFromThatFrame)
{
    TTavrinAnimator* o = make({{"AutoRewind", false}});
    enter(o);
    advance(150);  // green
    o->stop();
    EXPECT_FALSE(o->playing());
    EXPECT_EQ(o->resumeFrame(), 1);
    advance(1000);
    EXPECT_EQ(shown(o), 1);  // frozen
    o->play(0);
    EXPECT_EQ(shown(o), 1);
    EXPECT_EQ(o->resumeFrame(), 0);
    advance(200);
    EXPECT_EQ(shown(o), 2);
    // Paused on the last frame: outside 1 .. count - 2, so play starts over.
    o->stop();
    EXPECT_EQ(o->resumeFrame(), 2);
    o->play(0);
    EXPECT_EQ(shown(o), 0);
    // Stopping what no longer draws is a full stop: the first frame.
    o->stop();
    o->stop();
    EXPECT_EQ(o->resumeFrame(), 0);
    EXPECT_EQ(shown(o), 0);
}

TEST_F(Animator, WithAutoRewindStopShowsTheFirstFrame)
{
    TTavrinAnimator* o = make({});
    enter(o);
    advance(350);  // blue
    EXPECT_EQ(shown(o), 2);
    o->stop();
    EXPECT_EQ(shown(o), 0);
    EXPECT_EQ(o->resumeFrame(), 0);
    EXPECT_FALSE(o->playing());
    advance(1000);
    EXPECT_EQ(shown(o), 0);
    // GIFPlay's count: a negative count is its magnitude, and it is kept.
    o->play(-1);
    EXPECT_EQ(o->value(P::LoopCount).toInt(), 1);
    advance(600);
    EXPECT_FALSE(o->playing());
}

TEST_F(Animator, WithoutAutoStartItWaitsForPlay)
{
    TTavrinAnimator* o = make({{"AutoStart", false}});
    enter(o);
    ASSERT_TRUE(o->loaded());
    EXPECT_FALSE(o->playing());
    advance(500);
    EXPECT_EQ(shown(o), 0);
    o->play(0);
    advance(100);
    EXPECT_EQ(shown(o), 1);
}

TEST_F(Animator, PageChangesReleaseTheImageAndPlayingSurvives)
{
    TTavrinAnimator* o = make({{"AutoStart", false}});
    enter(o);
    o->play(0);
    advance(150);
    o->notice(ObjectNotice::PageLeave, QString());
    EXPECT_FALSE(o->loaded());
    EXPECT_TRUE(o->playing());
    EXPECT_FALSE(o->animating());
    enter(o);  // it was playing: it plays again from the start
    EXPECT_TRUE(o->animating());
    EXPECT_EQ(shown(o), 0);
    // Hidden while shown: no image; shown again: loaded and playing.
    o->setVisibleState(false);
    EXPECT_FALSE(o->loaded());
    o->setVisibleState(true);
    EXPECT_TRUE(o->loaded());
    EXPECT_TRUE(o->animating());
}

TEST_F(Animator, AutoSizingFitsTheObjectToTheImageAndBorder)
{
    TTavrinAnimator* sized = make({{"LineWidth", 3}});
    enter(sized);
    EXPECT_EQ(sized->size(), kSize + QSize(6, 6));
    sized->resize(80, 80);  // held after every resize
    EXPECT_EQ(sized->size(), kSize + QSize(6, 6));
    TTavrinAnimator* free = make({{"AutoSizing", false}});
    enter(free);
    EXPECT_EQ(free->size(), QSize(50, 50));
}

TEST_F(Animator, AFileThatCannotBeLoadedLeavesItEmpty)
{
    QFile bad(dir.filePath(QStringLiteral("bad.gif")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("GIF89a this is not an image");
    bad.close();
    for (const char* file : {"missing.gif", "bad.gif"}) {
        TTavrinAnimator* o = make({}, file);
        enter(o);
        EXPECT_FALSE(o->loaded()) << file;
        o->play(2);
        o->stop();
        advance(1000);
        EXPECT_FALSE(o->playing()) << file;
        o->grab();  // paints its fill and border only
    }
}

TEST(AnimationReader, ReadsOneFrameAtATimeAndGoesBack)
{
    const QByteArray gif = writeGif(kSize, kPalette,
                                    {solidFrame(kSize, 0, 0), solidFrame(kSize, 1, 5), solidFrame(kSize, 3, 40)});
    AnimationReader r(gif);
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(r.frameCount(), 3);
    EXPECT_EQ(r.size(), kSize);
    EXPECT_EQ(r.frameNumber(), 0);
    EXPECT_EQ(r.delayMs(), AnimationReader::kDefaultDelayMs);  // 0 means the default
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.delayMs(), 50);
    EXPECT_EQ(qGreen(r.frame().pixel(0, 0)), 255);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.delayMs(), 400);
    EXPECT_FALSE(r.next());
    EXPECT_EQ(r.frameNumber(), 2);  // the last frame stays
    EXPECT_EQ(qBlue(r.frame().pixel(0, 0)), 255);
    ASSERT_TRUE(r.seek(1));
    EXPECT_EQ(r.frameNumber(), 1);
    ASSERT_TRUE(r.rewind());
    EXPECT_EQ(qRed(r.frame().pixel(0, 0)), 255);
    EXPECT_FALSE(r.seek(7));

    EXPECT_TRUE(AnimationReader(QByteArray()).isNull());
    EXPECT_TRUE(AnimationReader(QByteArray("GIF89a\x01")).isNull());
    // A file cut short ends where it is cut (reading never goes round).
    AnimationReader cut(gif.left(gif.size() / 2));
    int frames = 0;
    while (!cut.isNull() && cut.next() && ++frames < 10) {}
    EXPECT_LT(frames, 10);
}

}  // namespace
}  // namespace tavrin::test
