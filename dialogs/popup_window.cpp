/*
 * run drives each showing. It places the pop-up inside the work area of the screen, installs an
 * application-wide event filter and spins a local event loop that finish quits. finish keeps only
 * the first result, so later confirms, cancels and the hide that follows are ignored. Subclasses
 * override finish to veto or extend a result. The filter handles input aimed at other objects,
 * while the pop-up's own input reaches mousePressEvent and keyPressEvent directly.
 */
#include "dialogs/popup_window.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

namespace tavrin {

PopupWindow::PopupWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

PopupWindow::~PopupWindow()
{
    // Removing the filter here also covers destruction while the filter is still installed.
    qApp->removeEventFilter(this);
}

QRect PopupWindow::keptInside(QRect rect, const QRect& area)
{
    // Right and bottom go last, so an oversized rect ends up flush with those edges. For example,
    // a rect 300 wide in an area spanning x 0 to 199 ends with its left at -100.
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    return rect;
}

int PopupWindow::run(QPoint screenPos, int displayTime)
{
    if (isVisible()) {
        cancel();
        return popup_result::Cancelled;
    }
    result_ = popup_result::Open;
    hoverStarted_ = false;
    QRect rect(screenPos, size());
    // A point on no screen falls back to the primary screen. With no screen at all, the position
    // is used as given.
    if (const QScreen* screen = QGuiApplication::screenAt(screenPos) ? QGuiApplication::screenAt(screenPos)
                                                                     : QGuiApplication::primaryScreen())
        rect = keptInside(rect, screen->availableGeometry());
    move(rect.topLeft());
    show();
    qApp->installEventFilter(this);
    QTimer timer;
    timer.setSingleShot(true);
    if (displayTime > 0) {
        connect(&timer, &QTimer::timeout, this, [this] { cancel(); });
        timer.start(displayTime);
    }
    QMetaObject::Connection deactivated =
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                cancel();
        });
    QEventLoop loop;
    loop_ = &loop;
    // The loop is skipped when something during show() has already finished the pop-up.
    if (result_ == popup_result::Open && isVisible())
        loop.exec();
    loop_ = nullptr;
    disconnect(deactivated);
    timer.stop();
    qApp->removeEventFilter(this);
    // The hide calls finish through hideEvent, but result_ is no longer Open, so that call is
    // ignored.
    hide();
    // Leaving the loop without any result counts as a cancel.
    if (result_ == popup_result::Open)
        result_ = popup_result::Cancelled;
    return result_;
}

void PopupWindow::finish(int result)
{
    // Only the first result counts; any later call is ignored.
    if (result_ != popup_result::Open)
        return;
    result_ = result;
    if (loop_)
        loop_->quit();
}

void PopupWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hiding by any other route ends the run as cancelled.
    finish(popup_result::Cancelled);
}

void PopupWindow::mousePressEvent(QMouseEvent*)
{
    confirm();
}

void PopupWindow::keyPressEvent(QKeyEvent* event)
{
    if (hover_ || event->key() == Qt::Key_Escape)
        cancel();
    else
        confirm();
}

bool PopupWindow::isMine(QObject* watched) const
{
    // Walking up the parents makes child widgets, such as the menu's scroll bar, count as part of
    // the pop-up.
    for (QObject* o = watched; o; o = o->parent())
        if (o == this)
            return true;
    // The pop-up's own window handle.
    return watched == static_cast<QObject*>(windowHandle());
}

bool PopupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // After the result is set, and for the pop-up's own objects, events pass on unfiltered.
    if (result_ != popup_result::Open || isMine(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    // The click is swallowed, so the window behind does not act on it.
    case QEvent::NonClientAreaMouseButtonPress: cancel(); return true;
    case QEvent::MouseMove:
        if (hover_) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The first move only records the origin. After that, a distance of more than one
            // pixel cancels; for example, (10,10) to (11,11) is 2.
            if (!hoverStarted_) {
                hoverStarted_ = true;
                hoverStart_ = at;
            } else if ((at - hoverStart_).manhattanLength() > 1) {
                cancel();
            }
        }
        // Moves are swallowed even outside hover mode, so other widgets see no mouse movement
        // while the pop-up is open.
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (hover_ || key->key() == Qt::Key_Escape)
            cancel();
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            confirm();
        else
            keyPressEvent(key);
        return true;
    }
    case QEvent::ShortcutOverride:
        // Accepted, the key is no shortcut: the menu bar's accelerators stay
        // quiet while a menu is open.
        if (switchesOffShortcuts())
            event->accept();
        return true;
    case QEvent::Shortcut: return switchesOffShortcuts();
    // Releases are swallowed as well, so no other widget sees a release without its press.
    case QEvent::KeyRelease: return true;
    default: return false;
    }
}

}  // namespace tavrin
