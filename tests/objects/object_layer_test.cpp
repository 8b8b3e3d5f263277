// The object layer over a window it knows only through ObjectHostWindow:
// what the objects read of the window goes through the interface, and once
// the window is gone (detach, first thing in the window's destructor) no
// object reaches it, and no object script runs.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMainWindow>

#include "actions/action_families.h"
#include "description/object_properties.h"
#include "dialogs/custom_window.h"
#include "description/publication_settings.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "object_fixture.h"
#include "objects/object_catalogue.h"
#include "objects/object_layer.h"
#include "objects/object_window.h"
#include "objects/tavrin_obj.h"
#include "variables/variable_store.h"

namespace tavrin::test {
namespace {

// Counts every call, so a test can tell that nothing reached the window.
class FakeHostWindow : public ObjectHostWindow {
public:
    // Each override bumps calls with the comma operator before returning, so calls counts every
    // access the layer makes, whether through a const method or not.
    TTVPageList* pages() const override { return ++calls, nullptr; }
    const description::PublicationSettings& settings() const override { return ++calls, settings_; }
    ContainerLibrary* library() const override { return ++calls, nullptr; }
    ImageCache* imageCache() const override { return ++calls, nullptr; }
    bool eventsSuspended() const override { return ++calls, suspended; }
    void showPage(int index) override { ++calls, shownPage = index; }
    bool closing() const override { return ++calls, closingNow; }
    void addNoticeListener(NoticeListener listener) override { ++calls, listeners.push_back(std::move(listener)); }
    void setCustomWindowSite(CustomWindowSite* s) override { ++calls, site = s; }
    std::vector<PageObject> pageObjects() const override { return ++calls, std::vector<PageObject>{}; }
    QList<QWidget*> customWindowObjects() const override { return ++calls, QList<QWidget*>{}; }
    QMainWindow* mainWindow() override { return ++calls, &window; }

    // Mutable so that the const overrides can count too.
    mutable int calls = 0;
    bool suspended = false;
    bool closingNow = false;
    int shownPage = -1;
    CustomWindowSite* site = nullptr;
    std::vector<NoticeListener> listeners;
    description::PublicationSettings settings_;
    QMainWindow window;
};

class ObjectLayerWindow : public ::testing::Test {
protected:
    // Members are built in declaration order (store, interpreter, layer), so the interpreter and
    // layer receive a store that is already constructed.
    ObjectLayerWindow() : interpreter(store), layer(store, interpreter)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        store.setShowErrors(false);
        page.resize(200, 200);
    }

    // A push button whose click script sets [Ran].
    TTavrinObj* button()
    {
        auto* o = static_cast<TTavrinObj*>(layer.createObject(&page, 1, int(ObjectType::PushButton)));
        setObjectProperty(*o, property::ClickAction, QStringLiteral("SetVar \"[Ran]\" \"yes\""));
        o->endReading();
        return o;
    }
    QString ran() const { return store.lookupVariable(QStringLiteral("Ran")); }

    VariableStore store;
    Interpreter interpreter;
    ObjectLayer layer;
    FakeHostWindow window;
    QWidget page;
};

TEST_F(ObjectLayerWindow, ObjectsReadTheWindowThroughItsInterface)
{
    // Attaching sets the context's window, hands the window a custom-window site, and registers
    // exactly one notice listener.
    layer.attachWindow(window);
    EXPECT_EQ(layer.context().window(), &window);
    EXPECT_NE(window.site, nullptr) << "the custom windows find objects through the layer";
    EXPECT_EQ(window.listeners.size(), 1u);

    // The context reads each answer live from the window. Flipping the fake's fields changes the
    // result without attaching again.
    window.suspended = true;
    EXPECT_TRUE(layer.context().eventsSuspended());
    window.suspended = false;
    EXPECT_FALSE(layer.context().eventsSuspended());
    window.settings_.showMarquee = true;
    EXPECT_TRUE(layer.context().showMarquee());
    EXPECT_FALSE(layer.context().closing());
    window.closingNow = true;
    EXPECT_TRUE(layer.context().closing());
}

TEST_F(ObjectLayerWindow, ScriptsRunWhileTheWindowIsOpenAndNotWhileItCloses)
{
    layer.attachWindow(window);
    TTavrinObj* open = button();
    // Deferred mode posts the request, so Ran only changes once settle delivers the pending
    // events.
    open->runObjectScript(open->text(property::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
    ObjectFixture::settle();
    EXPECT_EQ(ran(), QStringLiteral("yes"));

    // Clears Ran so the second check can tell whether the script ran again.
    store.assignVariable(QStringLiteral("Ran"), QString());
    window.closingNow = true;
    open->runObjectScript(open->text(property::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
    ObjectFixture::settle();
    EXPECT_EQ(ran(), QString()) << "a closing window drops the request";
}

TEST_F(ObjectLayerWindow, AfterDetachNothingReachesTheWindow)
{
    layer.attachWindow(window);
    TTavrinObj* o = button();
    // Posted while the window is there, delivered after it has gone.
    o->runObjectScript(o->text(property::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
    // Kept so it can be called after detach, as an open custom window still holding it would.
    CustomWindowSite* site = window.site;
    ASSERT_NE(site, nullptr);
    // Detaching withdraws the site from the window and removes the window from the context.
    layer.detach();
    EXPECT_EQ(window.site, nullptr) << "the site is withdrawn while the window can still be told";

    // Snapshot taken after detach. Every later step, including hiding, Leave, deletion, listener
    // calls and site calls, must leave it unchanged, which shows nothing reaches the window any
    // more.
    const int before = window.calls;
    EXPECT_EQ(layer.context().window(), nullptr);
    // With no window, the context reports closing and suspended, no marquee and no image cache.
    EXPECT_TRUE(layer.context().closing());
    EXPECT_TRUE(layer.context().eventsSuspended());
    EXPECT_FALSE(layer.context().showMarquee());
    EXPECT_EQ(layer.context().images(), nullptr);
    // Delivers the request that was posted before detach.
    ObjectFixture::settle();
    EXPECT_EQ(ran(), QString()) << "no script runs into a window that is gone";
    // What objects do as they are hidden and deleted with the window.
    o->setVisibleState(false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(o, &leave);
    delete o;
    // The listeners stored at attach can still be called, and they must ignore the notice.
    for (const auto& listener : window.listeners)
        listener(ObjectNotice::PageLeave, 1, QString());  // a notice still sent by a dying window
    // Custom windows still open keep their site until they close.
    EXPECT_EQ(site->findPageObject(QStringLiteral("Anything")), nullptr);
    // The withdrawn site answers with empty values: no main window and a zero origin. Calling help
    // does nothing.
    EXPECT_EQ(site->mainWindow(), nullptr);
    EXPECT_EQ(site->fixedOrigin(), QPoint());
    site->help();
    EXPECT_EQ(window.calls, before);

    layer.detach();  // a second detach does nothing
    EXPECT_EQ(window.calls, before);
}

TEST_F(ObjectLayerWindow, AttachingAgainAfterDetachUsesTheNewWindow)
{
    // Checks that detach leaves no stuck state: after a new attach, closing and suspended are
    // false again and deferred scripts run.
    layer.attachWindow(window);
    layer.detach();
    FakeHostWindow next;
    layer.attachWindow(next);
    EXPECT_EQ(layer.context().window(), &next);
    EXPECT_FALSE(layer.context().closing());
    EXPECT_FALSE(layer.context().eventsSuspended());
    TTavrinObj* o = button();
    o->runObjectScript(o->text(property::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
    ObjectFixture::settle();
    EXPECT_EQ(ran(), QStringLiteral("yes"));
}

}  // namespace
}  // namespace tavrin::test
