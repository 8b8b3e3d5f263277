// Custom windows: the option words, lifting an object off its surface and
// giving it back at its former place, and the host's reuse, close rules,
// persistence, exclusive wait, stay-on-top and track sizes, with a fake
// object site.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include "dialogs/custom_window.h"
#include "dialogs/qt_popup_host.h"
#include "language/interpreter.h"
#include "variables/variable_store.h"

namespace tavrin::test {
namespace {

// Words are found anywhere and without case, and "@" counts even when attached, as in "sizeable@".
// By the cases, the flag bits are Exclusive 2, NoCloseBtn 4, FixedPos 8 and "@" 16. Of the border
// words, the first one wins, so NoBorder before ToolWindow gives None. FixedPos clears the other
// flags and the border.
TEST(CustomWindowOptions, WordsAnywhereWithoutCase)
{
    using B = CustomWindowOptions::Border;
    struct Case {
        const char* text;
        B border;
        int flags;
    } const cases[] = {
        {"", B::Dialog, 0},
        {"exclusive", B::Dialog, 2},
        {"NoCloseBtn Exclusive", B::Dialog, 2 | 4},
        {"@", B::Dialog, 16},
        {"sizeable@", B::Sizeable, 16},
        {"TOOLWINDOW", B::Tool, 0},
        {"NoBorder ToolWindow", B::None, 0},
        {"FixedPos Exclusive @ NoBorder", B::Dialog, 8},  // the other words are ignored
    };
    for (const Case& c : cases) {
        const CustomWindowOptions o = parseCustomWindowOptions(QString::fromLatin1(c.text));
        EXPECT_EQ(o.border, c.border) << c.text;
        EXPECT_EQ(o.flags(), c.flags) << c.text;
    }
}

// Objects are plain widgets named by objectName on one page surface.
class FakeSite : public CustomWindowSite {
public:
    // The single surface holding every object. An object lifted into a window is no longer among
    // its descendants.
    QWidget page;
    // Parent that FixedPos windows become children of.
    QWidget main;
    // Records each objectMoved call as "<name> in" or "<name> back".
    QStringList moves;
    // The object reported as filling its parent. alignObjects resizes it to the client rect only
    // while it is off the page.
    QWidget* fill = nullptr;

    // Searches all descendants of the page ignoring case, since findChildren is recursive by
    // default. That is how an object on a nested surface, like Orphan, is found.
    QWidget* findPageObject(const QString& name) override
    {
        for (QWidget* w : page.findChildren<QWidget*>())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    }
    bool fillsParent(QWidget* object) override { return object == fill; }
    bool isGroupOrContainer(QWidget*) override { return true; }
    bool objectVisible(QWidget* object) override { return !object->isHidden(); }
    void setObjectVisible(QWidget* object, bool on) override { object->setVisible(on); }
    void objectMoved(QWidget* object, bool into) override
    {
        moves << object->objectName() + (into ? QStringLiteral(" in") : QStringLiteral(" back"));
    }
    void alignObjects(QWidget*, QRect client) override
    {
        if (fill && fill->parentWidget() != &page)
            fill->setGeometry(client);
    }
    QWidget* mainWindow() override { return &main; }
    // Added to a fixed window's coordinates: 7, 8 places it at (10, 12).
    QPoint fixedOrigin() override { return {3, 4}; }
    void help() override {}
    bool hotKey(QWidget*, QKeyEvent*) override { return false; }
};

// The new widget is owned by `page` through Qt parenting, so no delete is needed.
QWidget* addObject(QWidget& page, const char* name, QRect bounds, bool visible = true)
{
    auto* w = new QWidget(&page);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(bounds);
    w->setVisible(visible);
    return w;
}

class CustomWindows : public ::testing::Test {
protected:
    // Registers the fake site and interpreter with the host. The page area starts at (100, 100).
    // Below, a hidden Box and Above are created in that order, so Box's place between them in the
    // child order can be checked after it returns.
    void SetUp() override
    {
        interpreter.registry();
        host.setCustomWindowSite(&site);
        host.setInterpreter(&interpreter);
        host.setPageArea([] { return QRect(100, 100, 400, 300); });
        below = addObject(site.page, "Below", {0, 0, 10, 10});
        box = addObject(site.page, "Box", {20, 30, 120, 80}, false);
        above = addObject(site.page, "Above", {0, 0, 10, 10});
        site.page.show();
    }
    // closeAll returns any lifted object to the page before the fixture's widgets are destroyed.
    void TearDown() override { host.closeAll(); }

    // Reads a script variable through the store's name normalisation. It returns empty when the
    // variable is unset.
    QString var(const QString& name) { return variables.lookupVariable(variables.normalizeVariableName(name)); }

    VariableStore variables;
    // Declared after `variables` because members are built in declaration order and the
    // interpreter takes the store at construction.
    Interpreter interpreter{variables};
    FakeSite site;
    // Declared after `site`, so it is destroyed before the site and page it points to.
    QtPopupHost host;
    QWidget *below = nullptr, *box = nullptr, *above = nullptr;
};

TEST_F(CustomWindows, LiftsTheObjectAndGivesItBackAtItsFormerPlace)
{
    // The object name matches without case, and the window is found again by "BOX". The window is
    // placed at page origin (100, 100) plus 10, 20, giving (110, 120).
    ASSERT_EQ(host.customWindow(QStringLiteral("Title"), 10, 20, QStringLiteral("box"), QString()),
              CustomWindowOutcome::Opened);
    auto* window = dynamic_cast<CustomWindowForm*>(host.findWindow(QStringLiteral("BOX")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(box->parentWidget(), window->surface());
    EXPECT_EQ(box->pos(), QPoint(0, 0));
    EXPECT_FALSE(box->isHidden()) << "made visible";
    EXPECT_EQ(window->size(), QSize(120, 80)) << "client size = the object's size";
    EXPECT_EQ(window->pos(), QPoint(110, 120)) << "page origin plus the coordinates";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Title"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(var(QStringLiteral("Box.WinHandle")).isEmpty());
    EXPECT_EQ(host.customWindowObjects(), QList<QWidget*>{box});
    EXPECT_EQ(site.findPageObject(QStringLiteral("Box")), nullptr) << "off its page";

    // Closing restores the object's parent, geometry, hidden state and sibling position. It also
    // clears the WinHandle variable and logs the move back after the move in.
    host.closeCustomWindow(QStringLiteral("BOX"));
    EXPECT_EQ(box->parentWidget(), &site.page);
    EXPECT_EQ(box->geometry(), QRect(20, 30, 120, 80));
    EXPECT_TRUE(box->isHidden()) << "its former visibility";
    const QObjectList order = site.page.children();
    EXPECT_EQ(order.indexOf(box), order.indexOf(below) + 1) << "its former place in the child order";
    EXPECT_EQ(order.indexOf(above), order.indexOf(box) + 1);
    EXPECT_TRUE(var(QStringLiteral("Box.WinHandle")).isEmpty());
    EXPECT_EQ(host.openWindowCount(), 0);
    EXPECT_EQ(site.moves, (QStringList{QStringLiteral("Box in"), QStringLiteral("Box back")}));
}

TEST_F(CustomWindows, ReuseUnknownObjectsAndCloseRules)
{
    // An unknown or empty object name opens nothing. Asking again for an open object returns
    // Reused with the same window, and the coordinates 5, 5 do not open a second one.
    EXPECT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Nowhere"), QString()),
              CustomWindowOutcome::NoSuchObject);
    EXPECT_EQ(host.customWindow(QString(), 0, 0, QString(), QString()), CustomWindowOutcome::NoSuchObject);
    EXPECT_EQ(host.openWindowCount(), 0);
    ASSERT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Box"), QString()), CustomWindowOutcome::Opened);
    QWidget* first = host.findWindow(QStringLiteral("Box"));
    EXPECT_EQ(host.customWindow(QString(), 5, 5, QStringLiteral("box"), QString()), CustomWindowOutcome::Reused);
    EXPECT_EQ(host.findWindow(QStringLiteral("Box")), first);
    EXPECT_EQ(host.openWindowCount(), 1);

    host.closeWindow(QString());
    EXPECT_EQ(host.openWindowCount(), 1) << "an empty CloseWindow leaves custom windows open";
    host.closeWindow(QStringLiteral("Box"));
    EXPECT_EQ(host.openWindowCount(), 0) << "by name it closes";
    EXPECT_EQ(box->parentWidget(), &site.page);

    // "@" makes the window persistent. Closing by name through either call, or with an empty name,
    // leaves it open; only closeAll closes it.
    ASSERT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Above"), QStringLiteral("@")),
              CustomWindowOutcome::Opened);
    host.closeCustomWindow(QString());
    host.closeCustomWindow(QStringLiteral("Above"));
    host.closeWindow(QStringLiteral("Above"));
    EXPECT_EQ(host.openWindowCount(), 1) << "persistent";
    host.closeAll();
    EXPECT_EQ(host.openWindowCount(), 0) << "the main window closing closes it";
    EXPECT_EQ(above->parentWidget(), &site.page);
}

TEST_F(CustomWindows, ExclusiveWaitsAndTakesStayOnTopFromTheOthers)
{
    ASSERT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Above"), QString()), CustomWindowOutcome::Opened);
    QWidget* other = host.findWindow(QStringLiteral("Above"));
    int waits = 0;
    // Replaces the modal wait. customWindow returns only after this hook does. Closing the window
    // from inside it, as a script would, makes isOpen false, and afterwards the other window gets
    // stay-on-top back.
    host.setExclusiveWait([&](QWidget& window, const std::function<bool()>& isOpen) {
        ++waits;
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(host.exclusiveOpen());
        EXPECT_FALSE(other->windowFlags() & Qt::WindowStaysOnTopHint) << "not stay-on-top while it is open";
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        host.closeWindow(QStringLiteral("Box"));  // as a script in the window would
        EXPECT_FALSE(isOpen());
    });
    EXPECT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Box"), QStringLiteral("Exclusive")),
              CustomWindowOutcome::Opened);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(host.exclusiveOpen());
    EXPECT_TRUE(other->windowFlags() & Qt::WindowStaysOnTopHint) << "stay-on-top again";
    EXPECT_EQ(box->parentWidget(), &site.page);
}

TEST_F(CustomWindows, BordersFixedPositionAndTrackSizes)
{
    // Box_MinWidth, Box_MinHeight and Box_MaxWidth are read when a Sizeable window opens. With no
    // Box_MaxHeight, the height stays unbounded.
    variables.assignVariable(QStringLiteral("Box_MinWidth"), QStringLiteral("60"));
    variables.assignVariable(QStringLiteral("Box_MinHeight"), QStringLiteral("40"));
    variables.assignVariable(QStringLiteral("Box_MaxWidth"), QStringLiteral("300"));
    // ToolWindow comes first, so the window is a fixed-size tool window at the object's 120 by 80.
    // Its title gains a leading blank.
    ASSERT_EQ(host.customWindow(QStringLiteral("Tool"), kCentred, kCentred, QStringLiteral("Box"),
                                QStringLiteral("ToolWindow Sizeable")),
              CustomWindowOutcome::Opened);
    QWidget* tool = host.findWindow(QStringLiteral("Box"));
    EXPECT_EQ(tool->windowTitle(), QStringLiteral(" Tool")) << "a leading space for a tool window";
    EXPECT_EQ(tool->windowType(), Qt::Tool);
    EXPECT_EQ(tool->minimumSize(), QSize(120, 80)) << "the first border word wins: not sizeable, no track sizes";
    EXPECT_EQ(tool->maximumSize(), QSize(120, 80));
    host.closeAll();

    ASSERT_EQ(host.customWindow(QString(), kCentred, kCentred, QStringLiteral("Box"), QStringLiteral("Sizeable")),
              CustomWindowOutcome::Opened);
    QWidget* sizeable = host.findWindow(QStringLiteral("Box"));
    EXPECT_EQ(sizeable->minimumSize(), QSize(60, 40));
    EXPECT_EQ(sizeable->maximumSize(), QSize(300, QWIDGETSIZE_MAX));
    // While `box` is reported as filling its parent, resizing the window to 200 by 150 resizes it
    // too, through alignObjects.
    site.fill = box;
    sizeable->resize(200, 150);
    EXPECT_EQ(box->size(), QSize(200, 150)) << "an object that fills its parent fills the window";
    site.fill = nullptr;
    host.closeAll();

    // FixedPos drops Exclusive. The window becomes a child of the main window at the fixed origin
    // plus 7, 8, and no wait hook runs.
    ASSERT_EQ(host.customWindow(QString(), 7, 8, QStringLiteral("Box"), QStringLiteral("FIXEDPOS Exclusive")),
              CustomWindowOutcome::Opened)
        << "fixed: not exclusive, no wait";
    QWidget* fixed = host.findWindow(QStringLiteral("Box"));
    EXPECT_EQ(fixed->parentWidget(), &site.main);
    EXPECT_FALSE(fixed->isWindow());
    EXPECT_EQ(fixed->pos(), QPoint(10, 12)) << "the client origin plus the coordinates";
}

TEST_F(CustomWindows, AnObjectWhoseSurfaceWentGoesWithTheWindow)
{
    // Orphan sits on a nested surface. Once lifted, it is parented by the window, so deleting the
    // surface leaves it alive. Closing the window then destroys it, because its surface is gone,
    // and QPointer shows the deletion.
    auto* surface = new QWidget(&site.page);
    QPointer<QWidget> orphan = addObject(*surface, "Orphan", {0, 0, 30, 30});
    ASSERT_EQ(host.customWindow(QString(), 0, 0, QStringLiteral("Orphan"), QString()), CustomWindowOutcome::Opened);
    delete surface;  // its page is freed while the window is open
    ASSERT_FALSE(orphan.isNull());
    host.closeCustomWindow(QStringLiteral("Orphan"));
    EXPECT_TRUE(orphan.isNull());
    EXPECT_EQ(host.openWindowCount(), 0);
}

}  // namespace
}  // namespace tavrin::test
