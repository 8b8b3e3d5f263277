#include "drive/synthetic_input.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtTest/qtestmouse.h>  // qt_handleMouseEvent: the window system's mouse entry
#include <QtWidgets/QApplication>

#include "window/key_delivery.h"

namespace tavrin::drive {

namespace {

// The centre of the part of `object` that its parents do not cut off, in
// the coordinates of its top-level window.
QPoint visibleCentre(QWidget* object)
{
    QRect area = object->rect();
    for (QWidget* w = object; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        area &= QRect(object->mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    const QPoint centre = area.isEmpty() ? object->rect().center() : area.center();
    return object->mapTo(object->window(), centre);
}

}  // namespace

SyntheticInput::SyntheticInput()
{
    qApp->installEventFilter(this);
}

SyntheticInput::~SyntheticInput()
{
    qApp->removeEventFilter(this);
}

bool SyntheticInput::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType() || !event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: return true;
    case QEvent::MouseMove:
        // The driver's own moves come as real (not synthesized) input.
        return flushing_ || static_cast<QMouseEvent*>(event)->source() != Qt::MouseEventNotSynthesized;
    default: return false;
    }
}

void SyntheticInput::flushPlatformEvents()
{
    // A window's leave handling looks into the window system's queue for an
    // enter that follows: nothing of the platform's may wait there.
    flushing_ = true;
    QCoreApplication::processEvents();
    flushing_ = false;
}

void SyntheticInput::moveTo(QWindow* window, QPoint local)
{
    const QPoint global = window->mapToGlobal(local);
    QPointer<QWindow> guard = window;
    if (window_ != window) {
        QCursor::setPos(global);
        flushPlatformEvents();
        if (!guard)
            return;
        leaveWindow();
        // The window hands the enter events to the widget under the point
        // and its parents (Qt leaves out a move to where the pointer is).
        QEnterEvent enter{QPointF(local), QPointF(local), QPointF(global)};
        QCoreApplication::sendEvent(window, &enter);
        window_ = window;
        return;
    }
    // The platform's cursor is there before the move is handled, so that
    // QCursor::pos() is where the pointer is; the move is the driver's own
    // (Qt leaves out a second one to the same place).
    QCursor::setPos(global);
    sendMouse(window, local, QEvent::MouseMove, Qt::NoButton);
    flushPlatformEvents();
}

void SyntheticInput::leaveWindow()
{
    if (!window_)
        return;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window_, &leave);
    window_ = nullptr;
}

void SyntheticInput::sendMouse(QWindow* window, QPoint local, QEvent::Type type, Qt::MouseButton button)
{
    if (type == QEvent::MouseButtonPress)
        buttons_ |= button;
    else if (type == QEvent::MouseButtonRelease)
        buttons_ &= ~button;
    time_ += 1;
    // As the window system gives it: to the window, at a position; Qt picks
    // the widget there, grabs it for the press, and makes the double click.
    qt_handleMouseEvent(window, QPointF(local), QPointF(window->mapToGlobal(local)), buttons_, button, type,
                        QGuiApplication::keyboardModifiers(), time_);
    if (type == QEvent::MouseButtonRelease && buttons_ == Qt::NoButton)
        time_ += 1;
}

void SyntheticInput::click(QWidget* object, Click kind)
{
    QPointer<QWindow> window = object->window()->windowHandle();
    if (!window)
        return;
    const QPoint at = visibleCentre(object);
    moveTo(window, at);
    const Qt::MouseButton button = kind == Click::Right ? Qt::RightButton : Qt::LeftButton;
    const int presses = kind == Click::Double ? 2 : 1;
    for (int i = 0; i < presses && window; ++i) {
        sendMouse(window, at, QEvent::MouseButtonPress, button);
        if (window)
            sendMouse(window, at, QEvent::MouseButtonRelease, button);
    }
    // The next click is a click of its own, not the second of a double.
    time_ += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

void SyntheticInput::drag(QWidget* object, QPoint delta)
{
    QPointer<QWindow> window = object->window()->windowHandle();
    if (!window)
        return;
    const QPoint from = visibleCentre(object);
    moveTo(window, from);
    sendMouse(window, from, QEvent::MouseButtonPress, Qt::LeftButton);
    const int steps = (qMax(qAbs(delta.x()), qAbs(delta.y())) + kDragStep - 1) / kDragStep;
    for (int i = 1; i <= steps && window; ++i)
        moveTo(window, from + QPoint(qRound(double(delta.x()) * i / steps), qRound(double(delta.y()) * i / steps)));
    if (window)
        sendMouse(window, from + delta, QEvent::MouseButtonRelease, Qt::LeftButton);
    time_ += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

void SyntheticInput::hover(QWidget* object)
{
    if (QWindow* window = object->window()->windowHandle())
        moveTo(window, visibleCentre(object));
}

void SyntheticInput::leave(QWidget* object)
{
    QWidget* top = object->window();
    QWindow* window = top->windowHandle();
    if (!window || object == top) {
        leaveWindow();
        return;
    }
    // Just above and left of the object.
    const QPoint point = object->mapTo(top, QPoint(-1, -1));
    if (top->rect().contains(point)) {
        moveTo(window, point);
    } else {
        // The object fills the window's corner: the pointer leaves the window.
        QCursor::setPos(top->mapToGlobal(point));
        flushPlatformEvents();
        leaveWindow();
    }
}

void SyntheticInput::focus(QWidget* object)
{
    QWidget* window = object->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    object->setFocus(Qt::MouseFocusReason);
}

void SyntheticInput::keys(QWidget* window, const std::vector<KeyStroke>& strokes)
{
    deliverKeys(window, strokes);
}

}  // namespace tavrin::drive
