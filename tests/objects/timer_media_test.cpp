// Timers on the virtual clock, and the media player's states against a fake
// media device: opening, playing, pausing, the end with and without a loop,
// the position variable and slider, the control bar and the page's life.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QPainter>

#include "description/object_properties.h"
#include "object_fixture.h"
#include "language/script_kinds.h"
#include "objects/object_families.h"
#include "objects/script_objects.h"
#include "objects/tool_bar.h"
#include "support/fake_media.h"
#include "support/temp_folder.h"
#include "variables/variable_events.h"

namespace tavrin::test {
namespace {

namespace P = property;

// Forwards every variable change to each object that the context's index lists as depending on
// that variable name, so objects that follow a variable react when the store assigns it; the new
// value is not passed on, so dependents must read it themselves.
class Relay : public VariableChangeListener {
public:
    explicit Relay(ObjectContext& c) : context_(c) {}
    void variableChanged(const QString& name, const QString&) override
    {
        for (TTavrinObj* o : context_.index().dependents(name))
            o->notice(ObjectNotice::VariableChanged, name);
    }

private:
    ObjectContext& context_;
};

// Test base: an object fixture whose store reports changes through the relay, a virtual clock and
// a fake media host installed as the interpreter's services, and a 400 x 300 page already shown.
struct Timed {
    ObjectFixture f;
    // Built from f.context, so it relies on f being declared, and therefore constructed, first.
    Relay relay{f.context};
    VirtualClock clock;
    FakeMediaHost media;
    TestPage page{QSize(400, 300)};
    Timed()
    {
        f.store.setChangeListener(&relay);
        // Objects made after this point get their time and media from these fakes, so nothing
        // ticks unless a test calls clock.advance.
        f.interpreter.services().clock = clock;
        f.interpreter.services().media = media;
        page.show();
    }
    // The relay is declared after f and so is destroyed before it; the listener is cleared here so
    // the store is never left pointing at a destroyed relay.
    ~Timed() { f.store.setChangeListener(nullptr); }
    TTavrinTimer* timer(Props props)
    {
        // The requested 10 x 10 rectangle does not decide the timer's size; the first test expects
        // it to come out as 32 x 32.
        return static_cast<TTavrinTimer*>(f.make(int(ObjectType::Timer), &page, QRect(0, 0, 10, 10), props));
    }
};

// --- timers ---------------------------------------------------------------------------------

TEST(Timer, TicksAtItsIntervalFromThePageShownAndPublishesTheElapsedTime)
{
    Timed t;
    TTavrinTimer* timer = t.timer({{P::Interval, -500},
                                   {P::VarName, "[Elapsed]"},
                                   {P::TimerAction, "Math \"[Ticks]+1\" \"0\" \"[Ticks]\""}});
    EXPECT_EQ(timer->interval(), 500);  // a negative interval counts as its magnitude
    EXPECT_EQ(timer->size(), QSize(32, 32));
    EXPECT_FALSE(timer->isVisible());
    t.clock.advance(2000);
    EXPECT_EQ(t.f.var("Ticks"), QString());  // not started before its page is shown

    timer->notice(ObjectNotice::PageShown, QString());
    // Starting writes 0 into the elapsed variable at once, before any tick.
    EXPECT_EQ(t.f.var("Elapsed"), QStringLiteral("0"));
    // With a 500 ms interval, 1499 ms reaches the ticks at 500 and 1000 but not 1500, so Ticks is
    // 2 and Elapsed holds 1000, the time of the last tick.
    t.clock.advance(1499);
    EXPECT_EQ(t.f.var("Ticks"), QStringLiteral("2"));
    EXPECT_EQ(t.f.var("Elapsed"), QStringLiteral("1000"));
    // One more millisecond reaches 1500, the third tick.
    t.clock.advance(1);
    EXPECT_EQ(t.f.var("Ticks"), QStringLiteral("3"));

    // Leaving the page stops an AutoStop timer; stopping writes the total.
    timer->notice(ObjectNotice::PageLeave, QString());
    EXPECT_FALSE(timer->running());
    t.clock.advance(5000);
    EXPECT_EQ(t.f.var("Ticks"), QStringLiteral("3"));
    timer->stopTicking();
    // 6500 is 1500 ms on the page plus the 5000 ms after leaving, so the total runs from PageShown
    // to the stopTicking call, not to the PageLeave that stopped the ticks.
    EXPECT_EQ(t.f.var("Elapsed"), QStringLiteral("6500"));
}

TEST(Timer, RunOnceTicksOncePerVisitAndATimerWithoutAutoStopKeepsTicking)
{
    Timed t;
    TTavrinTimer* once = t.timer({{P::Interval, 100}, {P::RunOnce, true}, {P::TimerAction, "Math \"[Once]+1\" \"0\" \"[Once]\""}});
    TTavrinTimer* keeps = t.timer({{P::Interval, 100}, {P::AutoStop, false}, {P::TimerAction, "Math \"[Keeps]+1\" \"0\" \"[Keeps]\""}});
    // Each visit lasts 1000 ms, so a 100 ms timer would tick 10 times per visit if nothing limited
    // it.
    for (int visit = 0; visit < 2; ++visit) {
        once->notice(ObjectNotice::PageShown, QString());
        keeps->notice(ObjectNotice::PageShown, QString());
        t.clock.advance(1000);
        once->notice(ObjectNotice::PageLeave, QString());
        keeps->notice(ObjectNotice::PageLeave, QString());
    }
    // One tick per visit over two visits; RunOnce does not carry a finished state into the next
    // PageShown.
    EXPECT_EQ(t.f.var("Once"), QStringLiteral("2"));
    // Shown again while running, it goes on; it never stopped meanwhile.
    t.clock.advance(500);
    // 25 ticks is 2500 ms at 100 ms: the two 1000 ms visits plus the final 500 ms, so neither
    // PageLeave stopped the timer and the second PageShown did not restart it.
    EXPECT_EQ(t.f.var("Keeps"), QStringLiteral("25"));
    EXPECT_TRUE(keeps->running());
}

TEST(Timer, ScriptsStartAndStopTimersAndAnIntervalOfZeroNeverTicks)
{
    Timed t;
    // The timer stops itself from its own action once N reaches 3; AutoStart false keeps it idle
    // until a script starts it.
    t.timer({{P::Name, "T1"},
             {P::AutoStart, false},
             {P::VarName, "[E]"},
             {P::TimerAction, "Math \"[N]+1\" \"0\" \"[N]\"\r\nIf \"[N]\" \"=\" \"3\"\r\nTimerStop \"T1\"\r\nEndIf"}});
    // Lets the script commands find T1 by name among the page's objects.
    PageLookup lookup(&t.page);
    t.f.interpreter.services().objects = lookup;
    // The interval given to TimerStart replaces the timer's own.
    t.f.interpreter.runScript(QStringLiteral("TimerStart \"T1\" \"250\""), 0, event_kind::Startup,
                              object_type::Publication, QString());
    // At 250 ms the ticks fall at 250, 500 and 750; the third runs TimerStop, so N stops at 3 and
    // E records 750 even though 10000 ms pass.
    t.clock.advance(10000);
    // The tick that stopped the timer is respected.
    EXPECT_EQ(t.f.var("N"), QStringLiteral("3"));
    EXPECT_EQ(t.f.var("E"), QStringLiteral("750"));

    // Restarting writes 0 into E again, while an interval of 0 schedules nothing on the clock.
    t.f.interpreter.runScript(QStringLiteral("TimerStart \"T1\" \"0\""), 0, event_kind::Startup,
                              object_type::Publication, QString());
    EXPECT_FALSE(t.clock.nextDue());  // nothing to spin on
    t.clock.advance(10000);
    EXPECT_EQ(t.f.var("N"), QStringLiteral("3"));
    EXPECT_EQ(t.f.var("E"), QStringLiteral("0"));
    // The objects service is cleared before lookup, a local, goes out of scope.
    t.f.interpreter.services().objects.reset();
}

TEST(Timer, TheDebuggersPauseHoldsARunningTimer)
{
    Timed t;
    TTavrinTimer* timer = t.timer({{P::Interval, 100}, {P::TimerAction, "Math \"[N]+1\" \"0\" \"[N]\""}});
    timer->notice(ObjectNotice::PageShown, QString());
    // An argument of "0" holds the running timer and "1" below releases it.
    timer->notice(ObjectNotice::DebuggerPause, QStringLiteral("0"));
    t.clock.advance(1000);
    EXPECT_EQ(t.f.var("N"), QString());
    timer->notice(ObjectNotice::DebuggerPause, QStringLiteral("1"));
    t.clock.advance(250);
    // Two ticks after 250 ms show the held 1000 ms is not made up afterwards; catching up would
    // have given 12.
    EXPECT_EQ(t.f.var("N"), QStringLiteral("2"));
}

// --- media players ------------------------------------------------------------------------

struct Player : Timed {
    // Holds the media files for one test; it is a member so they exist until the player is done
    // with them.
    TempFolder folder;
    // Writes a small file under the given name and returns its path; the fake host keys its
    // lengths, videos and failures by that file name.
    QString file(const char* name) { return folder.write(QString::fromLatin1(name), "media"); }
    TTavrinMediaPlayer* make(Props props)
    {
        auto* p = static_cast<TTavrinMediaPlayer*>(f.make(int(ObjectType::MediaPlayer), &page, QRect(10, 10, 200, 150), props));
        p->setLineWidth(0);  // the view fills the whole object
        return p;
    }
    // Page enter and shown, as the window sends them.
    void enter(TTavrinMediaPlayer* p)
    {
        p->notice(ObjectNotice::PageEnter, QString());
        p->notice(ObjectNotice::PageShown, QString());
        ObjectFixture::settle();
    }
    // The most recently opened fake device, or null once the page leave has freed them all.
    FakeMediaDevice* device() const { return media.devices.empty() ? nullptr : media.devices.back(); }
};

TEST(MediaPlayer, PlaysToTheEndRunsTheDoneScriptAndRewinds)
{
    Player t;
    // The fake reports 5000 ms for any file named song.wav.
    t.media.lengths[QStringLiteral("song.wav")] = 5000;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("song.wav")},
                                    {P::VarName, "[Pos]"},
                                    {P::ShowControls, false},
                                    {P::PlayAction, "SetVar \"[Played]\" \"yes\""},
                                    {P::DoneAction, "SetVar \"[Done]\" \"[Pos]\""},
                                    {P::CancelAction, "SetVar \"[Cancelled]\" \"yes\""}});
    EXPECT_FALSE(p->hasDevice());  // only while the page is entered
    t.enter(p);
    ASSERT_TRUE(p->isOpen());
    EXPECT_EQ(p->mediaLength(), 5000);
    // Opening publishes position 0 in the position variable.
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("0"));
    EXPECT_EQ(t.f.var("LastError"), QString());

    p->playMedia(true);
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Played"), QStringLiteral("yes"));
    EXPECT_TRUE(p->playing());
    // The position is written every 100 ms while playing.
    t.device()->setPosition(1234);
    t.clock.advance(100);
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("1234"));

    t.device()->finish();
    ObjectFixture::settle();
    EXPECT_FALSE(p->playing());
    // At the natural end the player stops and seeks to 0; the done script then sees Pos already 0,
    // and the cancel script does not run.
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("0"));
    EXPECT_EQ(t.f.var("Done"), QStringLiteral("0"));  // rewound before the script runs
    EXPECT_EQ(t.f.var("Cancelled"), QString());
    // The first four device calls are open, play, stop and seek 0, in that order.
    EXPECT_EQ(t.media.log.mid(0, 4), (QStringList{"open song.wav", "play", "stop", "seek 0"}));
}

TEST(MediaPlayer, ALoopRestartsAndNeverRunsTheDoneScript)
{
    Player t;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("loop.wav")}, {P::Loop, true}, {P::DoneAction, "SetVar \"[Done]\" \"yes\""}});
    t.enter(p);
    p->playMedia(false);
    // Each end while looping seeks to 0 and plays again, so three ends leave the player playing
    // with three seeks in the log and no done script.
    for (int i = 0; i < 3; ++i)
        t.device()->finish();
    ObjectFixture::settle();
    EXPECT_TRUE(p->playing());
    EXPECT_EQ(t.f.var("Done"), QString());
    EXPECT_EQ(t.media.log.count(QStringLiteral("seek 0")), 3);
}

TEST(MediaPlayer, StopRunsTheCancelScriptRewindRunsNothingPauseResumes)
{
    Player t;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("a.wav")},
                                    {P::CancelAction, "Math \"[Cancels]+1\" \"0\" \"[Cancels]\""},
                                    {P::DoneAction, "SetVar \"[Done]\" \"yes\""}});
    t.enter(p);
    p->playMedia(false);
    p->pauseMedia();
    EXPECT_EQ(t.device()->mode(), MediaMode::Paused);
    EXPECT_FALSE(p->playing());
    // Pause acts as a toggle: on a paused player it resumes.
    p->pauseMedia();  // paused: resumes
    EXPECT_TRUE(p->playing());
    // Rewind stops playback without running the cancel script.
    p->rewindMedia();
    ObjectFixture::settle();
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(t.f.var("Cancels"), QString());
    p->playMedia(false);
    // Stop runs the cancel script once and leaves the device at position 0, and the done script
    // still does not run.
    p->stopPlayback();
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Cancels"), QStringLiteral("1"));
    EXPECT_EQ(t.device()->position(), 0);
    EXPECT_EQ(t.f.var("Done"), QString());
}

TEST(MediaPlayer, ThePositionVariableSeeksOnlyWhenNotPlaying)
{
    Player t;
    t.media.lengths[QStringLiteral("a.wav")] = 8000;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("a.wav")}, {P::VarName, "[Pos]"}, {P::ShowControls, false}});
    t.enter(p);
    p->playMedia(false);
    // While playing, the poll owns the variable, so assigning it does not seek.
    t.f.store.assignVariable(QStringLiteral("Pos"), QStringLiteral("3000"));
    EXPECT_FALSE(t.media.log.contains(QStringLiteral("seek 3000")));
    p->pauseMedia();
    // Once paused, assigning the variable seeks the device to the new value.
    t.f.store.assignVariable(QStringLiteral("Pos"), QStringLiteral("2500"));
    EXPECT_TRUE(t.media.log.contains(QStringLiteral("seek 2500")));
    // A value that is not a number seeks to 0.
    t.f.store.assignVariable(QStringLiteral("Pos"), QStringLiteral("later"));
    EXPECT_EQ(t.media.log.last(), QStringLiteral("seek 0"));
}

TEST(MediaPlayer, TheControlBarFollowsThePlayersStateAndItsSliderSeeks)
{
    Player t;
    t.media.lengths[QStringLiteral("a.wav")] = 8000;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("a.wav")}, {P::VarName, "[Pos]"}});
    t.enter(p);
    ASSERT_TRUE(p->hasControlBar());
    // Buttons 1, 2 and 3 are play, pause and stop.
    ToolbarButton *play = p->button(1), *pause = p->button(2), *stop = p->button(3);
    ASSERT_TRUE(play && pause && stop);
    // Without the images, 20 x 20 buttons side by side under the video.
    EXPECT_EQ(play->size(), QSize(20, 20));
    // Pause starts at x 20, right after the 20-wide play button.
    EXPECT_EQ(pause->x(), 20);
    // The video area ends at least 26 pixels above the player's bottom, leaving room for the bar.
    EXPECT_LE(p->videoBox()->parentWidget()->geometry().bottom(), p->height() - 26);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    ASSERT_TRUE(p->slider());
    // The slider's range runs up to the media length, 8000 ms.
    EXPECT_EQ(p->slider()->maximum(), 8000);
    EXPECT_TRUE(p->slider()->isEnabled());

    p->playMedia(false);
    // While playing, play is disabled and pause and stop are enabled; while stopped it is the
    // other way round.
    EXPECT_FALSE(play->isEnabled());
    EXPECT_TRUE(pause->isEnabled() && stop->isEnabled());
    t.device()->setPosition(2500);
    t.clock.advance(100);
    // The same 100 ms poll moves the slider and writes the variable.
    EXPECT_EQ(p->slider()->trackValue(), 2500);
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("2500"));

    p->pauseMedia();
    p->slider()->setTrackValue(6000);  // a drag while paused moves the media
    EXPECT_EQ(t.device()->position(), 6000);
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("6000"));

    // Hiding the controls frees the bar; the video box fills the object.
    p->applyProperty(P::ShowControls, false);
    EXPECT_FALSE(p->hasControlBar());
    EXPECT_EQ(p->videoBox()->parentWidget()->height(), p->height());
}

TEST(MediaPlayer, LeavingThePageFreesTheDeviceAndZeroesTheVariable)
{
    Player t;
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("a.wav")}, {P::VarName, "[Pos]"}, {P::ShowControls, false}});
    t.enter(p);
    p->playMedia(false);
    t.device()->setPosition(700);
    t.clock.advance(100);
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("700"));
    p->notice(ObjectNotice::PageLeave, QString());
    // Leaving closes and frees the device, writes 0 into the variable and cancels the scheduled
    // poll.
    EXPECT_FALSE(p->hasDevice());
    EXPECT_TRUE(t.media.devices.empty());
    EXPECT_EQ(t.f.var("Pos"), QStringLiteral("0"));
    EXPECT_FALSE(t.clock.nextDue());  // the poll went with the device
    // Every operation on a closed player does nothing.
    p->playMedia(true);
    p->pauseMedia();
    p->stopPlayback();
    EXPECT_EQ(p->mediaLength(), 0);
}

TEST(MediaPlayer, FilesThatCannotBeOpenedSayWhy)
{
    Player t;
    // folder.file names a path without writing it, so the file does not exist.
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.folder.file(QStringLiteral("gone.wav"))}});
    t.enter(p);
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("File not found!"));

    // The fake refuses to open any file named bad.avi, which gives a different message from a
    // missing file.
    t.media.unplayable.insert(QStringLiteral("bad.avi"));
    p->applyProperty(P::FileName, t.file("bad.avi"));
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("The media file cannot be played."));

    // A successful opening clears [LastError]; a failed play reports.
    p->applyProperty(P::FileName, t.file("good.wav"));
    EXPECT_TRUE(p->isOpen());
    EXPECT_EQ(t.f.var("LastError"), QString());
    // From here the fake device fails every play request; the player stays stopped and reports it
    // in [LastError].
    t.media.playFails = true;
    p->playMedia(false);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("The media device is not ready."));

    // A file name that follows a variable opens again when it changes.
    t.file("one.wav");
    t.file("two.wav");
    // Forward slashes, so the expanded "[Dir]/[Clip]" is a valid path.
    t.f.store.assignVariable(QStringLiteral("Dir"), QDir::fromNativeSeparators(t.folder.path()));
    t.f.store.assignVariable(QStringLiteral("Clip"), QStringLiteral("one.wav"));
    p->applyProperty(P::FileName, QStringLiteral("[Dir]/[Clip]"));
    EXPECT_EQ(QFileInfo(t.device()->file()).fileName(), QStringLiteral("one.wav"));
    // The file name depends on [Clip], so the relay's notice reopens the player on two.wav without
    // any other call.
    t.f.store.assignVariable(QStringLiteral("Clip"), QStringLiteral("two.wav"));
    EXPECT_EQ(QFileInfo(t.device()->file()).fileName(), QStringLiteral("two.wav"));
}

TEST(MediaPlayer, PaintsTheVideosFramesOrItsFillForASound)
{
    Player t;
    // The fake reports clip.avi as a 100 x 50 video.
    t.media.videos[QStringLiteral("clip.avi")] = QSize(100, 50);
    TTavrinMediaPlayer* p = t.make({{P::FileName, t.file("clip.avi")}, {P::ShowControls, false}, {P::PaintMode, 2}});
    p->setFillColor(0x0000FF00);  // green
    t.enter(p);
    // Stretched with its aspect: 200 x 100, centred in 200 x 150.
    EXPECT_EQ(p->videoRect(), QRect(0, 25, 200, 100));
    QImage red(100, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    t.device()->sendFrame(QVariant::fromValue(red));
    const QImage shown = p->videoBox()->grab().toImage();
    // Pixel (100, 50) lies inside the 200 x 100 video rectangle, so it shows the red frame.
    EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::red));

    p->applyProperty(P::FileName, t.file("sound.wav"));
    // A sound has no frame size, so the video rectangle is the whole object and shows the fill
    // colour.
    EXPECT_EQ(p->videoRect(), QRect(0, 0, 200, 150));
    EXPECT_EQ(p->videoBox()->grab().toImage().pixelColor(100, 50), QColor(0, 255, 0));
}

TEST(MediaPlayer, TheObjectActionsReachPlayersAndTimersOnly)
{
    Player t;
    t.media.lengths[QStringLiteral("a.wav")] = 4321;
    TTavrinMediaPlayer* p = t.make({{P::Name, "Player"},
                                    {P::FileName, t.file("a.wav")},
                                    {P::ShowControls, false},
                                    {P::CancelAction, "SetVar \"[Cancelled]\" \"yes\""}});
    TTavrinTimer* timer = t.timer({{P::Name, "Clock"}, {P::AutoStart, false}});
    t.enter(p);
    PageLookup lookup(&t.page);
    t.f.interpreter.services().objects = lookup;
    const auto run = [&](const char* script) {
        t.f.interpreter.runScript(QString::fromLatin1(script), 0, event_kind::Startup, object_type::Publication, QString());
        ObjectFixture::settle();
    };
    // The lower-case "player" still finds the object named Player, and MediaLength reports the
    // fake's 4321.
    run("MediaPlayerPlay \"player\"\r\nGetObjectInfo \"Player\" \"MediaLength\" \"[Length]\"");
    EXPECT_TRUE(p->playing());
    EXPECT_EQ(t.f.var("Length"), QStringLiteral("4321"));
    run("MediaPlayerPause \"Player\"");
    EXPECT_EQ(t.device()->mode(), MediaMode::Paused);
    // The first pause resumes the paused player; rewind then stops it without the cancel script.
    run("MediaPlayerPause \"Player\"\r\nMediaPlayerRewind \"Player\"");
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(t.f.var("Cancelled"), QString());
    run("MediaPlayerPlay \"Player\"\r\nMediaPlayerStop \"Player\"");
    EXPECT_EQ(t.f.var("Cancelled"), QStringLiteral("yes"));

    // Another kind is left alone, silently; a missing object is reported.
    run("SetVar \"[LastError]\" \"old\"\r\nTimerStart \"Player\" \"100\"\r\nMediaPlayerPlay \"Clock\"");
    EXPECT_FALSE(p->playing());
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(t.f.var("LastError"), QString());
    run("MediaPlayerPlay \"Nobody\"");
    // A name that matches no object is reported as the quoted name, "||", then the message.
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("\"Nobody\"||This object does not exist."));

    // RefreshObject opens the file again.
    const int opens = int(t.media.log.count(QStringLiteral("open a.wav")));
    run("RefreshObject \"Player\"");
    EXPECT_EQ(t.media.log.count(QStringLiteral("open a.wav")), opens + 1);
    t.f.interpreter.services().objects.reset();
}

}  // namespace
}  // namespace tavrin::test
