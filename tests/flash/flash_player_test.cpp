// The Flash player (Ruffle in the web engine) on a real X server, with
// movies the tests write themselves: loading and readiness, FSCommands with
// their arguments, play, stop and go to frame moving the current frame,
// movie variables, the end of a movie that does not loop, the Flash
// object's done script and FSCommand subroutine on this player, and a
// frame with a filled shape against its golden image. Without the player's
// files every test fails, naming what is missing.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "actions/action_families.h"
#include "description/object_properties.h"
#include "flash/ruffle_movie_host.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "hosts/object_host.h"
#include "objects/flash_object.h"
#include "objects/object_catalogue.h"
#include "objects/object_context.h"
#include "objects/script_objects.h"
#include "support/golden_image.h"
#include "support/swf_writer.h"
#include "support/temp_folder.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin::test {
namespace {

namespace P = property;
using tavrin::testing::SwfWriter;

// Runs events until `done` or `ms` have passed.
template <typename Done>
bool waitFor(Done done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Ten frames at 10 frames a second; frame 2 sends an FSCommand, frame 4
// sets a variable. A red box on blue.
QByteArray countingMovie()
{
    SwfWriter w(QSize(200, 150), 10);
    w.background(qRgb(0, 0, 255));
    w.rectangle(1, QRect(50, 40, 100, 70), qRgb(255, 0, 0));
    for (int frame = 1; frame <= 10; ++frame) {
        if (frame == 2)
            w.fsCommand(QStringLiteral("score"), QStringLiteral("12,a b"));
        if (frame == 4)
            w.setVariable(QStringLiteral("reached"), QStringLiteral("four"));
        w.showFrame();
    }
    return w.finish();
}

// The player must be there: a build without it fails here, saying why.
void requirePlayer(RuffleMovieHost& host)
{
    ASSERT_TRUE(host.available()) << host.unavailableReason().toStdString()
                                  << " (the build copies it into " << RuffleMovieHost::playerFolder().toStdString()
                                  << ")";
}

struct Stage {
    TempFolder folder;
    RuffleMovieHost host;
    QWidget window;
    std::unique_ptr<MovieControl> control;
    QStringList commands;
    int ready = 0;

    Stage()
    {
        window.resize(200, 150);
        window.show();
    }
    // The movie written into the stage's folder as `name`, its relative
    // references resolved against `base` (empty: the movie's folder).
    bool open(const QByteArray& movie, const QString& base = QString(), const QString& name = QStringLiteral("movie.swf"))
    {
        control = host.createControl(&window);
        if (!control)
            return false;
        control->setGeometry(QRect(0, 0, 200, 150));
        control->onFSCommand = [this](const QString& c, const QString& a) { commands.append(c + u'|' + a); };
        control->onReadyState = [this](int state) { ready = state; };
        QString error;
        const QString path = folder.write(name, movie);
        if (!control->load(path, base, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return waitFor([this] { return ready == 4; });
    }
    int frame() const { return control->currentFrame().value.toInt(); }
};

TEST(RufflePlayer, LoadsAMovieAndPlaysStopsAndGoesToFrames)
{
    Stage s;
    requirePlayer(s.host);
    ASSERT_TRUE(s.open(countingMovie())) << "the movie did not become ready";
    EXPECT_EQ(s.control->totalFrames().value, QStringLiteral("10"));
    s.control->stop();
    s.control->setLoop(false);
    ASSERT_TRUE(s.control->gotoFrame(0).ok());
    pause(400);
    EXPECT_EQ(s.frame(), 0);
    EXPECT_FALSE(s.control->playing());

    s.control->play();
    EXPECT_TRUE(waitFor([&] { return s.frame() >= 3; }, 5000)) << s.frame();
    EXPECT_TRUE(s.control->playing());
    s.control->stop();
    pause(300);
    const int stoppedAt = s.frame();
    pause(500);
    EXPECT_EQ(s.frame(), stoppedAt);

    ASSERT_TRUE(s.control->gotoFrame(6).ok());
    EXPECT_TRUE(waitFor([&] { return s.frame() == 6; }, 3000)) << s.frame();
    ASSERT_TRUE(s.control->back().ok());
    EXPECT_TRUE(waitFor([&] { return s.frame() == 5; }, 3000)) << s.frame();
    ASSERT_TRUE(s.control->forward().ok());
    ASSERT_TRUE(s.control->forward().ok());
    EXPECT_TRUE(waitFor([&] { return s.frame() == 7; }, 3000)) << s.frame();
    ASSERT_TRUE(s.control->rewind().ok());
    EXPECT_TRUE(waitFor([&] { return s.frame() == 0; }, 3000)) << s.frame();
}

TEST(RufflePlayer, FSCommandsAndVariablesReachThePublication)
{
    Stage s;
    requirePlayer(s.host);
    ASSERT_TRUE(s.open(countingMovie()));
    s.control->setLoop(false);
    s.control->play();
    EXPECT_TRUE(waitFor([&] { return !s.commands.isEmpty(); }, 5000));
    EXPECT_EQ(s.commands.value(0), QStringLiteral("score|12,a b"));
    EXPECT_TRUE(waitFor([&] { return s.frame() >= 4; }, 5000));
    const MovieResult reached = s.control->getVariable(QStringLiteral("reached"));
    EXPECT_TRUE(reached.ok()) << reached.error.toStdString();
    EXPECT_EQ(reached.value, QStringLiteral("four"));
    // Names a movie may well use, those of the player script's own
    // parameters among them: each is the movie's variable.
    const struct {
        const char* name;
        const char* value;
    } variables[] = {{"name", "set \"by\" us"}, {"value", "v"}, {"n", "7"}, {"on", "x"}, {"score", ""},
                     {"blank", " "}, {"padded", " a "}, {"equals", "=b"}};
    for (const auto& v : variables) {
        const QString name = QString::fromUtf8(v.name);
        ASSERT_TRUE(s.control->setVariable(name, QString::fromUtf8(v.value)).ok()) << v.name;
        EXPECT_EQ(s.control->getVariable(name).value, QString::fromUtf8(v.value)) << v.name;
    }
    EXPECT_EQ(s.control->getVariable(QStringLiteral("reached")).value, QStringLiteral("four"));
    EXPECT_EQ(s.control->getVariable(QStringLiteral("nothing")).value, QString());
}

TEST(RufflePlayer, AMovieThatDoesNotLoopStopsOnItsLastFrame)
{
    Stage s;
    requirePlayer(s.host);
    ASSERT_TRUE(s.open(countingMovie()));
    s.control->setLoop(false);
    s.control->gotoFrame(7);
    s.control->play();
    EXPECT_TRUE(waitFor([&] { return !s.control->playing(); }, 5000));
    EXPECT_EQ(s.frame(), 9);
}

// The player hides ExternalInterface, through which the host reaches a
// movie's frames and variables, from movies older than Flash 8: a Flash 6
// movie plays, and its frames and variables answer an error instead of
// hanging or answering wrongly.
TEST(RufflePlayer, AFlash6MoviePlaysButItsFramesAndVariablesAnswerAnError)
{
    Stage s;
    requirePlayer(s.host);
    SwfWriter w(QSize(200, 150), 10, 6);
    w.fsCommand(QStringLiteral("first"), QStringLiteral("1"));
    for (int frame = 0; frame < 6; ++frame)
        w.showFrame();
    ASSERT_TRUE(s.open(w.finish()));
    EXPECT_EQ(s.control->totalFrames().value, QStringLiteral("6"));
    EXPECT_TRUE(waitFor([&] { return !s.commands.isEmpty(); }, 3000));
    EXPECT_EQ(s.commands.value(0), QStringLiteral("first|1"));
    for (const MovieResult& r : {s.control->gotoFrame(4), s.control->getVariable(QStringLiteral("a"))})
        EXPECT_TRUE(r.error.startsWith(QLatin1String("The Flash player cannot do this with this movie")))
            << r.error.toStdString();
}

// A movie that keeps its own loop comes round to its first frame and plays
// on (the host's stop on the first frame holds only the first time).
TEST(RufflePlayer, AMovieThatLoopsComesRoundAndPlaysOn)
{
    Stage s;
    requirePlayer(s.host);
    ASSERT_TRUE(s.open(countingMovie()));
    pause(500);
    EXPECT_TRUE(s.commands.isEmpty()) << "the movie played before it was asked to";
    s.control->setLoop(true);
    s.control->play();
    EXPECT_TRUE(waitFor([&] { return s.commands.size() >= 2; }, 5000)) << s.commands.size();
    EXPECT_TRUE(s.control->playing());
    EXPECT_TRUE(waitFor([&] { return s.frame() >= 2; }, 3000)) << s.frame();
}

// A movie's relative references (here a variables file it loads) resolve
// against the base the host gives (the publication's folder for a library
// movie), or against the movie's own folder without one.
TEST(RufflePlayer, RelativeReferencesResolveAgainstTheBase)
{
    const struct {
        bool withBase;
        const char* expected;
    } cases[] = {{true, "publication"}, {false, "movie"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withBase ? "with a base" : "without a base");
        Stage s;
        requirePlayer(s.host);
        TempFolder publication;
        publication.write(QStringLiteral("data/vars.txt"), "from=publication&n=1");
        s.folder.write(QStringLiteral("movies/data/vars.txt"), "from=movie&n=2");
        SwfWriter w(QSize(200, 150), 10);
        w.loadVariables(QStringLiteral("data/vars.txt"));
        w.showFrame();
        w.stop();
        w.showFrame();
        ASSERT_TRUE(s.open(w.finish(), c.withBase ? publication.path() : QString(), QStringLiteral("movies/clip.swf")));
        s.control->play();
        EXPECT_TRUE(waitFor([&] { return !s.control->getVariable(QStringLiteral("from")).value.isEmpty(); }, 10000));
        EXPECT_EQ(s.control->getVariable(QStringLiteral("from")).value, QString::fromLatin1(c.expected));
    }
}

// ActionScript 3 movies play as they are: they load, report their frame
// count and play and stop; frames and variables, which the player offers
// only through the script it adds to older movies, answer an error.
TEST(RufflePlayer, AnActionScript3MoviePlaysButOffersNoFramesOrVariables)
{
    Stage s;
    requirePlayer(s.host);
    SwfWriter w(QSize(200, 150), 10, 10, true);
    w.background(qRgb(0, 0, 255));
    w.rectangle(1, QRect(50, 40, 100, 70), qRgb(255, 0, 0));
    for (int frame = 0; frame < 5; ++frame)
        w.showFrame();
    ASSERT_TRUE(s.open(w.finish())) << "the movie did not become ready";
    EXPECT_EQ(s.control->totalFrames().value, QStringLiteral("5"));
    s.control->play();
    EXPECT_TRUE(s.control->playing());
    s.control->stop();
    EXPECT_FALSE(s.control->playing());
    const MovieResult results[] = {s.control->gotoFrame(2),
                                   s.control->forward(),
                                   s.control->back(),
                                   s.control->rewind(),
                                   s.control->currentFrame(),
                                   s.control->getVariable(QStringLiteral("a")),
                                   s.control->setVariable(QStringLiteral("a"), QStringLiteral("1"))};
    for (const MovieResult& r : results)
        EXPECT_TRUE(r.error.startsWith(QLatin1String("The Flash player cannot do this with this movie")))
            << r.error.toStdString();
}

TEST(RufflePlayer, FrameWithAFilledShapeMatchesItsGoldenImage)
{
    Stage s;
    requirePlayer(s.host);
    ASSERT_TRUE(s.open(countingMovie()));
    s.control->stop();
    s.control->gotoFrame(0);
    pause(1000);  // the canvas has drawn the frame
    QImage shot = s.window.screen()->grabWindow(s.window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(200, 150));
    EXPECT_EQ(shot.pixelColor(100, 75), QColor(255, 0, 0));  // inside the box
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 0, 255));   // the stage's background
    const GoldenResult golden = compareWithGolden(shot, QStringLiteral("red_box_frame"), 8, 400);
    EXPECT_TRUE(golden.ok) << golden.message.toStdString();
}

// Flash objects on a page with the real player: the interpreter with the
// actions, the publication's subroutines, and the object actions finding
// the one object.
struct ObjectStage {
    RuffleMovieHost host;
    TempFolder folder;
    VariableStore store;
    Interpreter interpreter{store};
    ObjectContext context{store, interpreter};
    struct Subroutines final : InterpreterHost {
        QString subroutineText() const override { return text; }
        QString text;
    } subroutines;
    struct OneObject final : ObjectHost {
        std::unique_ptr<ScriptObject> find(const QString& name) override
        {
            if (!object || object->name().compare(name, Qt::CaseInsensitive) != 0)
                return nullptr;
            return scriptObject(*object, nullptr, 1);
        }
        QPointer<TTavrinObj> object;
    } objects;
    QWidget page;

    ObjectStage()
    {
        store.setShowErrors(false);
        registerBuiltinActionHandlers(interpreter.registry());
        interpreter.services().movies = host;
        interpreter.services().host = subroutines;
        interpreter.services().objects = objects;
        page.resize(300, 200);
        page.show();
    }
    ~ObjectStage() { interpreter.services().objects.reset(); }
    // Movie1 playing `movie` from a file, with `props`; the page entered and shown.
    TTavrinFlash* make(const QByteArray& movie, std::initializer_list<std::pair<const char*, QVariant>> props)
    {
        auto* o = static_cast<TTavrinFlash*>(createCatalogueObject(ObjectType::Flash, &page, &context));
        o->setName(QStringLiteral("Movie1"));
        o->setGeometry(10, 10, 200, 150);
        setObjectProperty(*o, P::FileName, folder.write(QStringLiteral("count.swf"), movie));
        for (const auto& [p, v] : props)
            setObjectProperty(*o, p, v);
        o->endReading();
        o->show();
        objects.object = o;
        o->notice(ObjectNotice::PageEnter, QString());
        o->notice(ObjectNotice::PageShown, QString());
        return o;
    }
    void run(const QString& script)
    {
        interpreter.guarded([&] {
            interpreter.runScript(script, 0, event_kind::ObjectClick, quint8(ObjectType::Publication),
                                  QStringLiteral("test"));
        });
    }
    QString var(const char* name) const { return variableValue(store, QString::fromLatin1(name)); }
    bool waitVar(const char* name, const QString& value, int ms = 20000)
    {
        return waitFor([&] { return var(name) == value; }, ms);
    }
};

TEST(RufflePlayer, TheFlashObjectRunsItsScriptsOnThisPlayer)
{
    ObjectStage t;
    requirePlayer(t.host);
    t.subroutines.text =
        QStringLiteral(":Movie1_FSCommand\r\nSetVar \"[Got]\" \"[Movie1.fsCommand]/[Movie1.fsArgs]\"\r\nReturn");
    TTavrinFlash* o = t.make(countingMovie(), {{P::LoadedAction, QStringLiteral("SetVar \"[Loaded]\" \"yes\"")},
                                               {P::DoneAction, QStringLiteral("SetVar \"[Done]\" \"yes\"")}});
    ASSERT_TRUE(o->hasControl());
    EXPECT_TRUE(t.waitVar("[Loaded]", QStringLiteral("yes")));
    EXPECT_TRUE(waitFor([&] { return !t.var("[Got]").isEmpty(); }, 5000));
    EXPECT_EQ(t.var("[Got]"), QStringLiteral("score/12,a b"));
    // Ten frames at ten a second, then the poll finds it stopped.
    EXPECT_TRUE(t.waitVar("[Done]", QStringLiteral("yes"), 8000));
    EXPECT_FALSE(o->watching());
    o->notice(ObjectNotice::PageLeave, QString());
    EXPECT_FALSE(o->hasControl());
}

// FlashPlay with "Loop" plays the movie over and over (its frame 2 calls
// the subroutine on every round) and never runs the done script; FlashStop
// then runs the cancel script.
TEST(RufflePlayer, TheFlashObjectLoopsAMovieUntilFlashStop)
{
    ObjectStage t;
    requirePlayer(t.host);
    t.subroutines.text = QStringLiteral(":Movie1_FSCommand\r\nSetVar \"[Got]\" \"[Got]x\"\r\nReturn");
    TTavrinFlash* o = t.make(countingMovie(), {{P::AutoStart, false},
                                               {P::LoadedAction, QStringLiteral("SetVar \"[Loaded]\" \"yes\"")},
                                               {P::DoneAction, QStringLiteral("SetVar \"[Done]\" \"yes\"")},
                                               {P::CancelAction, QStringLiteral("SetVar \"[Cancelled]\" \"yes\"")}});
    ASSERT_TRUE(t.waitVar("[Loaded]", QStringLiteral("yes")));
    pause(300);
    EXPECT_EQ(t.var("[Got]"), QString());  // not started by itself
    t.run(QStringLiteral("FlashPlay \"Movie1\" \"Loop\""));
    EXPECT_TRUE(t.waitVar("[Got]", QStringLiteral("xx"), 10000)) << t.var("[Got]").toStdString();
    EXPECT_TRUE(o->watching());
    EXPECT_EQ(t.var("[Done]"), QString());
    t.run(QStringLiteral("FlashStop \"Movie1\""));
    EXPECT_TRUE(t.waitVar("[Cancelled]", QStringLiteral("yes"), 3000));
    EXPECT_FALSE(o->watching());
    EXPECT_EQ(t.var("[Done]"), QString());
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST(RufflePlayer, WithoutThePlayersFilesTheFlashObjectRequiresFlashPlayer)
{
    TempFolder empty;
    RuffleMovieHost host(empty.path());
    EXPECT_FALSE(host.available());
    EXPECT_TRUE(host.unavailableReason().contains(QLatin1String("npm"))) << host.unavailableReason().toStdString();
    EXPECT_FALSE(host.createControl(nullptr));

    VariableStore store;
    Interpreter interpreter(store);
    ObjectContext context(store, interpreter);
    interpreter.services().movies = host;
    QWidget page;
    page.resize(300, 200);
    auto* o = static_cast<TTavrinFlash*>(createCatalogueObject(ObjectType::Flash, &page, &context));
    o->setGeometry(0, 0, 200, 100);
    setObjectProperty(*o, P::FileName, QStringLiteral("movie.swf"));
    o->endReading();
    o->notice(ObjectNotice::PageEnter, QString());
    o->notice(ObjectNotice::PageShown, QString());
    EXPECT_TRUE(o->unavailable());
    EXPECT_FALSE(o->hasControl());
    QImage shot(o->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    o->render(&shot);
    EXPECT_EQ(shot.pixelColor(190, 90), QColor(0xC0, 0xC0, 0xC0));
}

}  // namespace
}  // namespace tavrin::test
