// The driver's mouse goes to the window at a point and Qt routes it: the
// topmost widget there gets the click (not the one named when another lies
// over it), enter and leave come once each and in order, a double click and
// a right click come as Qt makes them of real input, and the pointer leaves
// the window from an object in its corner.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QMouseEvent>

#include <string>
#include <utility>
#include <QtWidgets/QWidget>

#include "drive/synthetic_input.h"

namespace tavrin::drive {
namespace {

// Writes the mouse events the widgets it watches get, one "name:event" each.
class EventLog : public QObject {
public:
    QStringList lines;
    void watch(QWidget* w) { w->installEventFilter(this); }
    std::string take() { return std::exchange(lines, {}).join(QStringLiteral(", ")).toStdString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const char* what = nullptr;
        switch (event->type()) {
        case QEvent::Enter: what = "enter"; break;
        case QEvent::Leave: what = "leave"; break;
        case QEvent::MouseButtonPress: what = "press"; break;
        case QEvent::MouseButtonRelease: what = "release"; break;
        case QEvent::MouseButtonDblClick: what = "double"; break;
        case QEvent::ContextMenu: what = "menu"; break;
        default: break;
        }
        if (what)
            lines.append(watched->objectName() + u':' + QLatin1String(what));
        return false;
    }
};

// A widget that takes its mouse events (a plain one passes them to its parent).
class Taker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}
};

class SyntheticInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.setObjectName("window");
        window_.resize(200, 100);
        corner_ = child("corner", {0, 0, 40, 30});
        named_ = child("named", {100, 20, 60, 40});
        // Over the middle of "named".
        cover_ = child("cover", {120, 30, 20, 20});
        window_.show();
        log_.watch(&window_);
    }

    QWidget* child(const char* name, QRect bounds)
    {
        auto* w = new Taker(&window_);
        w->setObjectName(name);
        w->setGeometry(bounds);
        log_.watch(w);
        return w;
    }

    QWidget window_;
    QWidget *corner_ = nullptr, *named_ = nullptr, *cover_ = nullptr;
    EventLog log_;
    SyntheticInput input_;
};

TEST_F(SyntheticInputTest, TheClickGoesToTheTopmostWidgetAtThePoint)
{
    ASSERT_TRUE(window_.windowHandle());
    input_.click(named_, SyntheticInput::Click::Left);
    EXPECT_EQ(log_.take(), "window:enter, cover:enter, cover:press, cover:release");
    // With the cover gone (the pointer now over the named widget), the named
    // widget gets it.
    cover_->hide();
    EXPECT_EQ(log_.take(), "cover:leave, named:enter");
    input_.click(named_, SyntheticInput::Click::Left);
    EXPECT_EQ(log_.take(), "named:press, named:release");
}

TEST_F(SyntheticInputTest, EnterAndLeaveComeOnceEachInOrder)
{
    input_.hover(corner_);
    EXPECT_EQ(log_.take(), "window:enter, corner:enter");
    // What the platform makes of its cursor's move comes to nothing more.
    QCoreApplication::processEvents();
    EXPECT_EQ(log_.take(), "");
    input_.hover(corner_);
    EXPECT_EQ(log_.take(), "");
    input_.hover(cover_);
    EXPECT_EQ(log_.take(), "corner:leave, cover:enter");
    // Off "cover": just above and left of it, on "named".
    input_.leave(cover_);
    EXPECT_EQ(log_.take(), "cover:leave, named:enter");
    // The corner widget's outside is outside the window: the pointer leaves it.
    input_.hover(corner_);
    log_.take();
    input_.leave(corner_);
    EXPECT_EQ(log_.take(), "corner:leave, window:leave");
}

TEST_F(SyntheticInputTest, DoubleAndRightClicksAsQtMakesThem)
{
    cover_->hide();
    input_.click(named_, SyntheticInput::Click::Double);
    EXPECT_EQ(log_.take(), "window:enter, named:enter, named:press, named:release, named:double, named:release");
    input_.click(named_, SyntheticInput::Click::Right);
    EXPECT_EQ(log_.take(), "named:press, named:menu, named:release");
    // Two clicks in a row are two clicks, not a double click.
    input_.click(named_, SyntheticInput::Click::Left);
    input_.click(named_, SyntheticInput::Click::Left);
    EXPECT_EQ(log_.take(), "named:press, named:release, named:press, named:release");
}

}  // namespace
}  // namespace tavrin::drive
