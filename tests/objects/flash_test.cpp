// The Flash object's states against a fake movie player: the control made on
// page enter and freed on leave, loading with auto start, the end of a play
// watched every 100 ms (done script, rewind, loop), pause and stop, the
// loaded script, the FSCommand routing, the requirement message without a
// player, and the Flash actions with the errors of a player that lacks an
// operation.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>

#include "description/object_properties.h"
#include "hosts/dialog_host.h"
#include "language/dialog_services.h"
#include "language/script_kinds.h"
#include "object_fixture.h"
#include "objects/object_families.h"
#include "objects/script_objects.h"
#include "description/publication_settings.h"
#include "objects/object_window.h"
#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/fake_movie.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

namespace P = property;
using tavrin::testing::FakeMovieControl;
using tavrin::testing::FakeMovieHost;

// Gives the interpreter the subroutine text a test puts in `text`. The FSCommand tests store a
// routine labelled :Movie1_FSCommand here; with the text left empty there is no routine to call.
class Subroutines final : public InterpreterHost {
public:
    QString subroutineText() const override { return text; }
    QString text;
};

// Keeps each dialog as "title|text" and answers with a default DialogResult. The tests count the
// entries and compare them with strings such as "Flash test|Not a Flash movie.".
class RecordingDialogs final : public DialogHost {
public:
    DialogResult show(const DialogRequest& request) override
    {
        shown.append(request.title + u'|' + request.text);
        return {};
    }
    QStringList shown;
};

// Wires one interpreter to the test's clock, movie host, subroutines, dialogs and page lookup.
// Every Flash object made through make() then loads through FakeMovieHost, and every dialog a
// script raises lands in dialogHost.
struct Movie {
    ObjectFixture f;
    // Time moves only when a test calls clock.advance, so the 100 ms end-of-play watch fires
    // exactly where a test advances it.
    VirtualClock clock;
    // The tests read created (how many controls were made) and last (the newest control) from the
    // host. They set missing (operations the player lacks) and usable (whether a player exists at
    // all).
    FakeMovieHost movies;
    Subroutines subroutines;
    RecordingDialogs dialogHost;
    DialogServices dialogs;
    PageLookup lookup{&page};
    TestPage page{QSize(400, 300)};
    TempFolder folder;
    // The services are filled in before any object is made, so the first control an object creates
    // already goes through them. The dialog title is set here; the load-error tests expect every
    // message to begin with it.
    Movie()
    {
        EngineServices& s = f.interpreter.services();
        s.clock = clock;
        s.movies = movies;
        s.host = subroutines;
        dialogs.host = dialogHost;
        dialogs.appTitle = QStringLiteral("Flash test");
        s.dialogs = dialogs;
        s.objects = lookup;
        page.show();
    }
    // Writes a file of that name holding the bytes "FWS" into the temporary folder and returns its
    // path. That path is the value tests give to FileName.
    QString file(const char* name) { return folder.write(QString::fromLatin1(name), "FWS"); }
    // Every movie sits at (10,10) and is 200 by 150. Scripts address it by its name, "Movie1"
    // unless a test passes another.
    TTavrinFlash* make(Props props, const char* name = "Movie1")
    {
        auto* o = static_cast<TTavrinFlash*>(f.make(int(ObjectType::Flash), &page, QRect(10, 10, 200, 150), props));
        o->setName(QString::fromLatin1(name));
        return o;
    }
    // PageEnter makes the control; PageShown then follows as on a real page. settle() lets queued
    // work finish, so the load calls are complete when enter() returns.
    void enter(TTavrinFlash* o)
    {
        o->notice(ObjectNotice::PageEnter, QString());
        o->notice(ObjectNotice::PageShown, QString());
        ObjectFixture::settle();
    }
    // This is the control the host made last. After a second enter or a RefreshObject it is the
    // new control, not the first.
    FakeMovieControl* control() const { return movies.last; }
    // Runs the script as the publication's startup event. It then settles so that queued script
    // work, such as an FSCommand call, has run before the test checks variables.
    void run(const QString& script)
    {
        f.interpreter.runScript(script, 0, event_kind::Startup, object_type::Publication, QString());
        ObjectFixture::settle();
    }
};

// The load is followed by stop, gotoFrame and play. The Loaded script waits for ready state 4.
// Leaving the page frees the control and closes the movie, and entering again makes a second
// control.
TEST(Flash, TheControlLivesFromPageEnterToPageLeaveAndTheMovieStartsByItself)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("intro.swf")}, {P::LoadedAction, "SetVar \"[Loaded]\" \"yes\""}});
    EXPECT_FALSE(o->hasControl());
    t.enter(o);
    ASSERT_TRUE(o->hasControl());
    FakeMovieControl* c = t.control();
    EXPECT_TRUE(o->isOpen());
    EXPECT_EQ(c->path, t.folder.file(QStringLiteral("intro.swf")));
    EXPECT_EQ(c->geometry, o->clientRect());
    EXPECT_FALSE(c->loop);  // the movie's own loop is switched off
    EXPECT_TRUE(c->isPlaying);
    EXPECT_TRUE(o->watching());
    EXPECT_EQ(c->calls, (QStringList{"load", "stop", "gotoFrame", "play"}));
    EXPECT_EQ(o->frameCount(), 10);

    // Ready state 3 runs nothing; only the later ready state 4 runs the loaded script.
    c->sendReady(3);
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Loaded"), QString());
    c->sendReady(4);
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Loaded"), QStringLiteral("yes"));

    // After leave, isOpen is false and frameCount drops to 0 until the next enter loads the movie
    // again.
    o->notice(ObjectNotice::PageLeave, QString());
    EXPECT_FALSE(o->hasControl());
    EXPECT_FALSE(o->isOpen());
    EXPECT_EQ(o->frameCount(), 0);
    t.enter(o);
    EXPECT_EQ(t.movies.created, 2);
    EXPECT_TRUE(o->isOpen());
}

// Each property reaches the control's settings, and later changes reach the running control at
// once. A colour applied by setFillColor has its byte order reversed for the player.
TEST(Flash, KeysReachTheControl)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")},
                              {P::AutoStart, false},
                              {P::ScaleMode, 2},
                              {P::AllowContextMenu, true},
                              {P::UseFlashLoopSettings, true},
                              {P::UseBackgroundColor, true}});
    // Traced: 0x00332211 arrives as backgroundColour 0x112233, because the low byte (red 0x11)
    // becomes the high one.
    o->setFillColor(0x00332211);  // blue 0x33, green 0x22, red 0x11
    t.enter(o);
    FakeMovieControl* c = t.control();
    EXPECT_TRUE(o->isOpen());
    EXPECT_FALSE(c->isPlaying);
    EXPECT_TRUE(c->loop);  // the movie keeps its own loop setting
    EXPECT_EQ(c->settings.scaleMode, 2);
    EXPECT_TRUE(c->settings.contextMenu);
    EXPECT_EQ(c->settings.backgroundColour, 0x112233);
    // Red alone, 0x0000FF in the object's order, becomes 0xFF0000 for the player.
    o->setFillColor(0x000000FF);
    EXPECT_EQ(c->settings.backgroundColour, 0xFF0000);
    o->applyProperty(P::UseBackgroundColor, false);
    // Without UseBackgroundColor the control is given -1 instead of a colour.
    EXPECT_EQ(c->settings.backgroundColour, -1);
    o->applyProperty(P::ScaleMode, 3);
    EXPECT_EQ(c->settings.scaleMode, 3);
    // A border 4 wide insets the control on every side: 200-8 by 150-8, placed at (4,4).
    o->setLineWidth(4);
    EXPECT_EQ(c->geometry, QRect(4, 4, 192, 142));
}

// Each case plays a 10-frame movie to its end. With AutoRewind it ends at frame 0; without it, it
// ends at frame 9, the last frame.
TEST(Flash, APlayThatEndsRunsTheDoneScriptAndRewindsOnlyWithAutoRewind)
{
    struct Case {
        bool autoRewind;
        int frameAfter;
    };
    for (const Case& k : {Case{true, 0}, Case{false, 9}}) {
        Movie t;
        TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")},
                                  {P::AutoRewind, k.autoRewind},
                                  {P::DoneAction, "Math \"[Done]+1\" \"0\" \"[Done]\""},
                                  {P::CancelAction, "SetVar \"[Cancelled]\" \"yes\""}});
        t.enter(o);
        FakeMovieControl* c = t.control();
        // Halfway through, the 100 ms watch finds the movie still playing, so no Done script runs.
        c->step(5);
        t.clock.advance(100);
        ObjectFixture::settle();
        EXPECT_EQ(t.f.var("Done"), QString());
        // Stepping 10 frames from frame 5 overruns the last frame. The control stops by itself,
        // and the next 100 ms tick sees that and runs the Done script.
        c->step(10);  // past the last frame: stops by itself
        t.clock.advance(100);
        ObjectFixture::settle();
        EXPECT_EQ(t.f.var("Done"), QStringLiteral("1")) << k.autoRewind;
        EXPECT_EQ(c->frame, k.frameAfter) << k.autoRewind;
        EXPECT_FALSE(o->watching());
        // A further second passes with no new Done run, because the watch stopped when the play
        // ended.
        t.clock.advance(1000);
        ObjectFixture::settle();
        EXPECT_EQ(t.f.var("Done"), QStringLiteral("1"));  // once
        EXPECT_EQ(t.f.var("Cancelled"), QString());
    }
}

// A looped play restarts at each end and never runs the Done script. FlashStop ends the loop,
// rewinds, and runs the Cancel script only when a play was stopped.
TEST(Flash, FlashPlayWithLoopPlaysOverAndOverAndFlashStopRunsTheCancelScriptOnce)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")},
                              {P::AutoStart, false},
                              {P::DoneAction, "SetVar \"[Done]\" \"yes\""},
                              {P::CancelAction, "Math \"[Cancels]+1\" \"0\" \"[Cancels]\""}});
    t.enter(o);
    FakeMovieControl* c = t.control();
    // Both the lower-case object name and the mixed-case option still select the movie and the
    // loop.
    t.run(QStringLiteral("FlashPlay \"movie1\" \"PlayLOOPed\""));
    EXPECT_TRUE(o->looping());
    // Three rounds each step 20 frames, well past frame 9, with a 100 ms watch tick after each.
    // The movie is still playing afterwards.
    for (int round = 0; round < 3; ++round) {
        c->step(20);
        t.clock.advance(100);
    }
    ObjectFixture::settle();
    EXPECT_TRUE(c->isPlaying);
    EXPECT_EQ(t.f.var("Done"), QString());
    t.run(QStringLiteral("FlashStop \"Movie1\""));
    EXPECT_FALSE(c->isPlaying);
    EXPECT_FALSE(o->looping());
    EXPECT_EQ(c->frame, 0);
    EXPECT_EQ(t.f.var("Cancels"), QStringLiteral("1"));
    // Stopping a movie that does not play rewinds it and runs nothing.
    c->frame = 4;
    t.run(QStringLiteral("FlashStop \"Movie1\""));
    EXPECT_EQ(c->frame, 0);
    EXPECT_EQ(t.f.var("Cancels"), QStringLiteral("1"));
}

// FlashPause toggles between pausing and resuming, but only on a movie that is playing. While it
// is paused the end watch is off, so the half second spent paused cannot end the play.
TEST(Flash, FlashPauseTwicePausesAndResumesAndDoesNothingOnAStoppedMovie)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}, {P::AutoStart, false}});
    t.enter(o);
    FakeMovieControl* c = t.control();
    t.run(QStringLiteral("FlashPause \"Movie1\""));
    EXPECT_FALSE(c->isPlaying);
    EXPECT_FALSE(o->paused());
    t.run(QStringLiteral("FlashPlay \"Movie1\" \"\""));
    t.run(QStringLiteral("FlashPause \"Movie1\""));
    EXPECT_FALSE(c->isPlaying);
    EXPECT_TRUE(o->paused());
    EXPECT_FALSE(o->watching());  // a paused movie has not ended
    t.clock.advance(500);
    t.run(QStringLiteral("FlashPause \"Movie1\""));
    EXPECT_TRUE(c->isPlaying);
    EXPECT_FALSE(o->paused());
    EXPECT_TRUE(o->watching());
}

// Traced: FlashGotoFrame 6 followed by two FlashForward gives frame 8, FlashBack gives 7 and
// FlashRewind gives 0. MediaLength reports the 10 frames.
TEST(Flash, FrameAndVariableActionsGoThroughTheControl)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}, {P::AutoStart, false}});
    t.enter(o);
    FakeMovieControl* c = t.control();
    t.run(QStringLiteral("FlashGotoFrame \"Movie1\" \"6\"\r\nFlashForward \"Movie1\"\r\nFlashForward \"Movie1\""));
    EXPECT_EQ(c->frame, 8);
    t.run(QStringLiteral("FlashBack \"Movie1\""));
    EXPECT_EQ(c->frame, 7);
    t.run(QStringLiteral("FlashRewind \"Movie1\""));
    EXPECT_EQ(c->frame, 0);
    t.run(QStringLiteral("FlashSetVar \"Movie1\" \"score\" \"42\"\r\nFlashGetVar \"Movie1\" \"score\" \"[Score]\"\r\n"
                         "GetObjectInfo \"Movie1\" \"MediaLength\" \"[Frames]\""));
    EXPECT_EQ(c->variables.value(QStringLiteral("score")), QStringLiteral("42"));
    EXPECT_EQ(t.f.var("Score"), QStringLiteral("42"));
    EXPECT_EQ(t.f.var("Frames"), QStringLiteral("10"));
    EXPECT_EQ(t.f.var("LastError"), QString());
}

// The host hands out controls lacking gotoFrame, getVariable and back. Each failing action sets
// [LastError] to "The movie player cannot <operation>." and the script continues.
TEST(Flash, AnOperationThePlayerLacksSetsLastErrorAndTheScriptGoesOn)
{
    Movie t;
    t.movies.missing = {QStringLiteral("gotoFrame"), QStringLiteral("getVariable"), QStringLiteral("back")};
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}, {P::AutoStart, false}});
    t.enter(o);
    t.run(QStringLiteral("FlashGotoFrame \"Movie1\" \"3\"\r\nSetVar \"[Err1]\" \"[LastError]\"\r\n"
                         "FlashGetVar \"Movie1\" \"x\" \"[X]\"\r\nSetVar \"[Err2]\" \"[LastError]\"\r\n"
                         "FlashForward \"Movie1\"\r\nSetVar \"[After]\" \"reached\""));
    EXPECT_EQ(t.f.var("Err1"), QStringLiteral("The movie player cannot gotoFrame."));
    EXPECT_EQ(t.f.var("Err2"), QStringLiteral("The movie player cannot getVariable."));
    EXPECT_EQ(t.f.var("After"), QStringLiteral("reached"));
    EXPECT_EQ(t.f.var("LastError"), QString());  // cleared by the next Flash action
    // gotoFrame 3 failed and left frame 0, so the one FlashForward gives frame 1. That successful
    // action also emptied [LastError].
    EXPECT_EQ(t.control()->frame, 1);
}

// An unknown name sets the does-not-exist error. A non-Flash object is skipped without error. A
// Flash object with no file gives an empty FlashGetVar and ignores FlashPlay, but FlashSetVar
// reports that no movie is open.
TEST(Flash, ActionsOnAMissingOrOtherObjectOrAClosedMovie)
{
    Movie t;
    t.f.make(int(ObjectType::Rectangle), &t.page, QRect(0, 0, 10, 10), {})->setName(QStringLiteral("Box"));
    TTavrinFlash* o = t.make({{P::AutoStart, false}});  // no file
    t.enter(o);
    t.run(QStringLiteral("FlashPlay \"Nobody\" \"\""));
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("\"Nobody\"||This object does not exist."));
    t.run(QStringLiteral("FlashGotoFrame \"Box\" \"2\""));
    EXPECT_EQ(t.f.var("LastError"), QString());
    t.run(QStringLiteral("SetVar \"[V]\" \"old\"\r\nFlashGetVar \"Movie1\" \"x\" \"[V]\"\r\nFlashPlay \"Movie1\" \"\""));
    EXPECT_EQ(t.f.var("V"), QString());  // empty when no movie is loaded
    EXPECT_EQ(t.f.var("LastError"), QString());
    EXPECT_FALSE(t.control()->isPlaying);
    t.run(QStringLiteral("FlashSetVar \"Movie1\" \"x\" \"1\""));
    EXPECT_EQ(t.f.var("LastError"), QStringLiteral("No Flash movie is open."));
}

// The TAVRIN command from a movie on disk runs no script. Any other command sets
// [<name>.fsCommand] and [<name>.fsArgs] and calls the <name>_FSCommand subroutine. The call is
// queued, so nothing happens until the control's event has returned and the queue settles.
TEST(Flash, FSCommandsRunTavrinScriptsOrCallTheObjectsSubroutine)
{
    Movie t;
    t.subroutines.text = QStringLiteral(":Movie1_FSCommand\r\nSetVar \"[Got]\" \"[Movie1.fsCommand]=[Movie1.fsArgs]\"\r\nReturn");
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}});
    TTavrinFlash* other = t.make({{P::FileName, t.file("b.swf")}}, "Other");
    t.enter(o);
    FakeMovieControl* c = t.control();
    // A movie from outside the publication (a file on disk) does not run
    // scripts of its own.
    c->sendCommand(QStringLiteral("TAVRIN"), QStringLiteral("SetVar \"[x]\" \"1\""));
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("x"), QString());
    c->sendCommand(QStringLiteral("score"), QStringLiteral("12,a b"));
    EXPECT_EQ(t.f.var("Got"), QString());  // after the control's event has returned
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Got"), QStringLiteral("score=12,a b"));
    EXPECT_EQ(t.f.var("Movie1.fsArgs"), QStringLiteral("12,a b"));

    // No subroutine for that object: ignored, no error.
    t.enter(other);
    t.control()->sendCommand(QStringLiteral("score"), QStringLiteral("1"));
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Other.fsCommand"), QString());
    EXPECT_EQ(t.f.var("LastError"), QString());
}

// AllowScriptAccess is stored inverted, so giving it true leaves the object with false, which
// ignores every FSCommand.
TEST(Flash, EnhancedSecurityIgnoresEveryFSCommand)
{
    Movie t;
    t.subroutines.text = QStringLiteral(":Movie1_FSCommand\r\nSetVar \"[Got]\" \"yes\"\r\nReturn");
    TTavrinFlash* plain = t.make({});
    EXPECT_TRUE(plain->value(P::AllowScriptAccess).toBool());  // on by default
    // The key is ENHSECURITY: the object keeps the opposite.
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}, {P::AllowScriptAccess, true}}, "Movie2");
    // The movie is renamed to Movie1 so that the :Movie1_FSCommand routine would match. Only the
    // security setting, not a missing routine, can then explain why [Got] stays empty.
    o->setName(QStringLiteral("Movie1"));
    EXPECT_FALSE(o->value(P::AllowScriptAccess).toBool());
    t.enter(o);
    t.control()->sendCommand(QStringLiteral("anything"), QStringLiteral("1"));
    ObjectFixture::settle();
    EXPECT_EQ(t.f.var("Got"), QString());
}

// A bracketed variable in FileName is resolved when the movie loads, and a VariableChanged notice
// for it loads again. A file that does not exist closes the movie and shows one dialog under the
// application's title.
TEST(Flash, MovieFileNamesFollowTheirVariablesAndLoadErrorsAreShown)
{
    Movie t;
    t.file("one.swf");
    t.file("two.swf");
    t.f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("one"));
    TTavrinFlash* o = t.make({{P::FileName, t.folder.path() + QStringLiteral("/[Which].swf")}});
    t.enter(o);
    EXPECT_TRUE(t.control()->path.endsWith(QStringLiteral("/one.swf")));
    t.f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("two"));
    o->notice(ObjectNotice::VariableChanged, QStringLiteral("[WHICH]"));
    EXPECT_TRUE(t.control()->path.endsWith(QStringLiteral("/two.swf")));
    EXPECT_TRUE(o->isOpen());

    t.f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("three"));
    o->notice(ObjectNotice::VariableChanged, QStringLiteral("[WHICH]"));
    EXPECT_FALSE(o->isOpen());
    ASSERT_EQ(t.dialogHost.shown.size(), 1);
    EXPECT_TRUE(t.dialogHost.shown[0].startsWith(QStringLiteral("Flash test|"))) << t.dialogHost.shown[0].toStdString();

    // The player's load error text becomes the dialog message, and the movie stays closed.
    t.control()->loadError = QStringLiteral("Not a Flash movie.");
    o->applyProperty(P::FileName, t.folder.file(QStringLiteral("one.swf")));
    EXPECT_FALSE(o->isOpen());
    ASSERT_EQ(t.dialogHost.shown.size(), 2);
    EXPECT_EQ(t.dialogHost.shown[1], QStringLiteral("Flash test|Not a Flash movie."));
}

// The window of a publication whose library is a container in a folder of
// its own.
class LibraryWindow final : public ObjectWindow {
public:
    // Only settings() and library() carry anything. The other members return null or false, or do
    // nothing.
    TTVPageList* pages() const override { return nullptr; }
    const description::PublicationSettings& settings() const override { return settings_; }
    ContainerLibrary* library() const override { return library_; }
    ImageCache* imageCache() const override { return nullptr; }
    bool eventsSuspended() const override { return false; }
    void showPage(int) override {}
    bool closing() const override { return false; }

    description::PublicationSettings settings_;
    // Set by the test to a library it opens; the window holds the pointer without owning it.
    ContainerLibrary* library_ = nullptr;
};

// Resolves links and ".." so that two spellings of the same folder compare equal. The result is
// empty for a path that does not exist.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A movie named in the Flash object is the library's member when there is
// one, played with the publication's folder as the base of its relative
// references. Any other name (and a name marked "!" for the disk) is a
// file relative to the publication's folder, never to the current folder:
// the current folder here holds files of the same names that must not be
// taken.
TEST(Flash, MovieNamesAreLibraryMembersOrFilesRelativeToThePublicationsFolder)
{
    Movie t;
    TempFolder root;
    const QString pub = root.file(QStringLiteral("pub"));
    FixtureContainer container;
    container.add("intro.swf", "FWS library intro");
    // The container is written into pub/book.exe, so the folder pub serves as the publication's
    // folder, and intro.swf exists both in the library and beside it.
    container.writeTo(root.write(QStringLiteral("pub/book.exe"), QByteArray()));
    root.write(QStringLiteral("pub/intro.swf"), "FWS disk intro");
    root.write(QStringLiteral("pub/movies/clip.swf"), "FWS disk clip");
    root.write(QStringLiteral("outside.swf"), "FWS outside");
    // The current folder: the same relative names, other movies.
    root.write(QStringLiteral("cwd/movies/clip.swf"), "FWS wrong clip");
    root.write(QStringLiteral("cwd/intro.swf"), "FWS wrong intro");
    ContainerLibrary library;
    ASSERT_EQ(library.open(root.file(QStringLiteral("pub/book.exe"))), 0);
    LibraryWindow window;
    window.library_ = &library;
    t.f.context.setWindow(&window);
    // Restores the current folder when the test's scope ends, including when an ASSERT returns
    // early.
    struct CurrentFolder {
        QString before = QDir::currentPath();
        ~CurrentFolder() { QDir::setCurrent(before); }
    } restored;
    ASSERT_TRUE(QDir::setCurrent(root.file(QStringLiteral("cwd"))));

    // Library lookup ignores case, and "!" skips the library. Both slash kinds separate folders,
    // and ".." leaves the publication's folder. Only library members get the publication's folder
    // as their base; disk files get an empty base.
    const struct {
        const char* fileName;
        const char* movie;  // the bytes of the file loaded
        bool publicationBase;
    } cases[] = {
        {"intro.swf", "FWS library intro", true},
        {"INTRO.SWF", "FWS library intro", true},
        {"!intro.swf", "FWS disk intro", false},
        {"movies\\clip.swf", "FWS disk clip", false},
        {"movies/clip.swf", "FWS disk clip", false},
        {"!movies\\clip.swf", "FWS disk clip", false},
        {"..\\outside.swf", "FWS outside", false},
    };
    TTavrinFlash* o = t.make({});
    t.enter(o);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        o->applyProperty(P::FileName, QString::fromLatin1(c.fileName));
        ASSERT_TRUE(o->isOpen());
        EXPECT_EQ(TempFolder::read(t.control()->path), QByteArray(c.movie));
        if (c.publicationBase)
            EXPECT_EQ(canonical(t.control()->base), canonical(pub));
        else
            EXPECT_EQ(t.control()->base, QString());
    }
    // A name found neither in the library nor beside the publication.
    o->applyProperty(P::FileName, QStringLiteral("movies\\none.swf"));
    EXPECT_FALSE(o->isOpen());
    EXPECT_EQ(t.dialogHost.shown.size(), 1);

    // The window is destroyed before the fixture, so the context is detached first and no longer
    // refers to it.
    t.f.context.setWindow(nullptr);
}

// With no usable player, no control is made and every Flash action does nothing without error. The
// object paints its own requirement message instead.
TEST(Flash, WithoutAPlayerTheObjectShowsItsRequirementMessage)
{
    Movie t;
    t.movies.usable = false;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}});
    t.enter(o);
    EXPECT_TRUE(o->unavailable());
    EXPECT_FALSE(o->hasControl());
    t.run(QStringLiteral("FlashPlay \"Movie1\" \"\"\r\nFlashGotoFrame \"Movie1\" \"2\""));
    EXPECT_EQ(t.f.var("LastError"), QString());  // every operation does nothing
    QImage shot(o->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    o->render(&shot);
    // The pixel at (197,147), just inside the bottom-right corner, shows the grey 0xC0 background.
    EXPECT_EQ(shot.pixelColor(o->width() - 3, o->height() - 3), QColor(0xC0, 0xC0, 0xC0));
    int dark = 0;
    // Counts pixels darker than grey 80 in the top-left 140 by 20 area. More than 20 of them shows
    // that text was drawn there.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 140; ++x)
            dark += qGray(shot.pixel(x, y)) < 80;
    EXPECT_GT(dark, 20);  // the black text
}

// RefreshObject closes the movie and loads it again through a second control, whose first call is
// load.
TEST(Flash, RefreshObjectClosesAndLoadsTheMovieAgain)
{
    Movie t;
    TTavrinFlash* o = t.make({{P::FileName, t.file("a.swf")}, {P::AutoStart, false}});
    t.enter(o);
    t.run(QStringLiteral("RefreshObject \"Movie1\""));
    EXPECT_EQ(t.movies.created, 2);
    EXPECT_TRUE(o->isOpen());
    EXPECT_EQ(t.control()->calls.first(), QStringLiteral("load"));
}

}  // namespace
}  // namespace tavrin::test
