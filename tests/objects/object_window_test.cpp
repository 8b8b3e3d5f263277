// Objects in the running publication: the window creates them through the
// object layer from the description; findVisibleObject, scripts through the
// window's event loop, variable-bound captions and hot keys.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "actions/action_families.h"
#include "actions/registry_store.h"
#include "language/interpreter.h"
#include "objects/object_families.h"
#include "objects/object_layer.h"
#include "object_fixture.h"
#include "objects/repositor.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "variables/variable_store.h"
#include "window/page_list.h"
#include "hosts/publication_clock.h"
#include "window/runtime_dialogs.h"
#include "window/work_form.h"

namespace tavrin {
namespace {

// Dialog stubs that show nothing. ask always picks choice 0 and password never returns a value, so
// no test blocks on input.
class QuietDialogs : public RuntimeDialogs {
public:
    void message(const QString&, const QString&) override {}
    int ask(const QString&, const QString&, const QStringList&, const QString&) override { return 0; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
};

// Appends CRLF after every line, including the last. For example, lines A and B give "A\r\nB\r\n".
QByteArray description(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// Processes events for at least ms milliseconds, capping each pass at 5 ms. The do-while makes at
// least one pass even when ms is 0.
void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

class ObjectWindow : public ::testing::Test {
protected:
    ObjectWindow() : interpreter(store), layer(store, interpreter)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        store.setShowErrors(false);
    }

    // Packs desc as RUNTIME.PUB into a container written as pub.exe in a temporary folder. It then
    // starts the form on it and waits up to 5 seconds for the first paint. A failed start stops
    // the test with the form's failure text.
    void start(const QByteArray& desc)
    {
        test::FixtureContainer c;
        c.add("RUNTIME.PUB", desc, false, 1);
        StartupOptions options;
        options.publicationFile = c.writeTo(temp.file(QStringLiteral("pub.exe")));
        options.showSplash = false;
        options.singleInstance = false;
        // The form shares the fixture's store, interpreter, clock and layer, so tests can read
        // variables and the context directly.
        form = std::make_unique<TWorkForm>(WorkFormServices{&store, &interpreter, &clock, &dialogs, &registry, &layer});
        ASSERT_EQ(form->createPublication(options), StartResult::Started) << form->failureText().toStdString();
        form->showPublication();
        QElapsedTimer t;
        t.start();
        while (!form->firstPaintDone() && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QString var(const char* name) { return store.lookupVariable(QString::fromLatin1(name)); }
    TTavrinObj* object(const char* name)
    {
        // findVisibleObject returns a widget. dynamic_cast gives null both for no match and for a
        // widget that is not a TTavrinObj.
        return dynamic_cast<TTavrinObj*>(form->findVisibleObject(QString::fromLatin1(name)));
    }

    test::TempFolder temp;
    VariableStore store;
    Interpreter interpreter;
    ObjectLayer layer;  // outlives the window and its objects
    VirtualClock clock;
    QuietDialogs dialogs;
    MemoryRegistryStore registry;
    // Declared last so it is destroyed first, before the services it was given.
    std::unique_ptr<TWorkForm> form;
};

// The master page holds Banner. Page One holds Counter, a button whose caption uses [Count] and
// whose click appends 1 to [Clicks]; the Plain button; the hidden Secret; and Grp, which contains
// Inner with an enter script. Page Two holds Elsewhere.
const QByteArray kPublication = description({
    "Title=Objects",
    "ScreenWidth=300",
    "ScreenHeight=200",
    "ShowErrors=No",
    "MASTERPAGE",
    "OBJECTTYPE=5",
    "NAME=Banner",
    "X=0",
    "Y=0",
    "W=300",
    "H=20",
    "NEWPAGE=One",
    "OBJECTTYPE=3",
    "NAME=Counter",
    "X=10",
    "Y=30",
    "W=100",
    "H=24",
    "TEXT=Count [Count]",
    "OBJACTION=SetVar \"[Clicks]\" \"[Clicks]1\"",
    "KEY=16450",
    "OBJECTTYPE=3",
    "NAME=Plain",
    "X=10",
    "Y=60",
    "W=100",
    "H=24",
    "TEXT=Plain",
    "OBJECTTYPE=5",
    "NAME=Secret",
    "X=150",
    "Y=30",
    "W=20",
    "H=20",
    "VISIBLE=No",
    "OBJECTTYPE=20",
    "NAME=Grp",
    "X=150",
    "Y=60",
    "W=100",
    "H=100",
    "GROUPBEGIN",
    "OBJECTTYPE=4",
    "NAME=Inner",
    "X=5",
    "Y=5",
    "W=30",
    "H=30",
    "OBJENTERACTION=SetVar \"[Entered]\" \"[Self]\"",
    "GROUPEND",
    "NEWPAGE=Two",
    "OBJECTTYPE=5",
    "NAME=Elsewhere",
    "X=10",
    "Y=10",
    "W=20",
    "H=20",
});

// Lookup ignores case, searches inside groups and the master page, and finds only visible objects
// on the current page.
TEST_F(ObjectWindow, PagesHoldRealObjectsFoundByNameWithoutCase)
{
    start(kPublication);
    ASSERT_TRUE(form->firstPaintDone());
    TTavrinObj* counter = object("counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->objType(), ObjectType::PushButton);
    EXPECT_EQ(counter->geometry(), QRect(10, 30, 100, 24));
    EXPECT_EQ(counter->ownerPage(), form->pageList()->pageAt(1)->surface());
    ASSERT_NE(object("INNER"), nullptr) << "groups are searched";
    EXPECT_EQ(object("Inner")->parentWidget(), object("Grp"));
    // Inner sits at (5, 5) inside Grp, which is at (150, 60), so Inner's origin on the page is
    // (155, 65).
    EXPECT_EQ(object("Inner")->mapTo(object("Inner")->ownerPage(), QPoint()), QPoint(155, 65));
    EXPECT_NE(object("Banner"), nullptr) << "the master page shown under the page";
    EXPECT_EQ(object("Secret"), nullptr) << "hidden";
    EXPECT_EQ(object("Elsewhere"), nullptr) << "another page";
    form->gotoPage(2, true);
    EXPECT_NE(object("Elsewhere"), nullptr);
    EXPECT_EQ(object("Counter"), nullptr);
}

TEST_F(ObjectWindow, ScriptsRunThroughTheWindowsEventLoop)
{
    start(kPublication);
    TTavrinObj* counter = object("Counter");
    ASSERT_NE(counter, nullptr);
    // A press and release at (5, 5) inside the button, with global positions mapped from it, make
    // one click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), counter->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), counter->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(counter, &press);
    QApplication::sendEvent(counter, &release);
    // The click script goes through the event loop, so [Clicks] changes only after pumping. It
    // starts empty, so one click gives "1".
    pump(20);
    EXPECT_EQ(var("Clicks"), QStringLiteral("1"));

    // The enter script takes effect without pumping, and [Self] expands to the object's name.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(object("Inner"), &enter);
    EXPECT_EQ(var("Entered"), QStringLiteral("Inner"));

    // Ctrl+B (KEY=16450) presses the button: held, then clicked.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    // The key is sent to the page list, not to the button. The longer pump leaves time for the
    // held state before the click, and this click appends to the earlier "1".
    QApplication::sendEvent(form->pageList(), &key);
    pump(300);
    EXPECT_EQ(var("Clicks"), QStringLiteral("11"));
}

TEST_F(ObjectWindow, VariableBoundCaptionsRedisplayAndOthersStayUntouched)
{
    start(kPublication);
    TTavrinObj* counter = object("Counter");
    TTavrinObj* plain = object("Plain");
    ASSERT_TRUE(counter && plain);
    // Pumps first so start-up paints are finished before the counters are installed.
    pump(50);
    test::CountPaints counterPaints, plainPaints;
    counter->installEventFilter(&counterPaints);
    plain->installEventFilter(&plainPaints);
    // Changing [Count] must repaint only objects whose caption names that variable.
    interpreter.runScript(QStringLiteral("SetVar \"[Count]\" \"7\""), 0, 1, 3, QStringLiteral("Test"));
    pump(50);
    EXPECT_GE(counterPaints.paints, 1);
    EXPECT_EQ(plainPaints.paints, 0);
    // prepareCaption substitutes variable values into the raw text, so "Count [Count]" becomes
    // "Count 7".
    EXPECT_EQ(counter->prepareCaption(counter->txt()), QStringLiteral("Count 7"));
}

// The objects are hidden and deleted while the window is destroyed, after
// its own members: by then they must reach nothing of it.
TEST_F(ObjectWindow, ObjectsHiddenAndDeletedWithTheWindowReachNothingOfIt)
{
    start(kPublication);
    TTavrinObj* counter = object("Counter");
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(layer.context().window() != nullptr, true);

    // Counts Hide events on Counter and records whether, at that moment, the context still had a
    // window or reported not closing.
    class Probe : public QObject {
    public:
        explicit Probe(const ObjectContext& c) : context(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide) {
                ++hides;
                reached += context.window() != nullptr || !context.closing();
            }
            return false;
        }
        const ObjectContext& context;
        int hides = 0, reached = 0;
    } probe(layer.context());
    counter->installEventFilter(&probe);
    int deleted = 0, reachedOnDelete = 0;
    // Runs while Counter is being deleted and records whether the context still had a window at
    // that point.
    QObject::connect(counter, &QObject::destroyed, [&] {
        ++deleted;
        reachedOnDelete += layer.context().window() != nullptr;
    });

    // Destroying the form hides and deletes its objects. The layer outlives the form and must by
    // then report closing and suspended.
    form.reset();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(reachedOnDelete, 0);
    EXPECT_EQ(probe.reached, 0) << probe.hides << " hide events";
    EXPECT_TRUE(layer.context().closing());
    EXPECT_TRUE(layer.context().eventsSuspended());
}

}  // namespace
}  // namespace tavrin
