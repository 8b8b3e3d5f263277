/*
 * Drives the mouse pointer, sends clicks and keys, and swaps the window's or the tray's icon for
 * the main window. Pointer positions are given and returned in the page list's coordinates, or the
 * form's when it has no page list. Gliding and clicking wait on the calling thread between steps.
 * The icon host remembers the window's first icon so an empty icon restores it.
 */
#include "window/desktop_hosts.h"

#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "window/key_delivery.h"
#include "window/page_list.h"
#include "window/tray_icon.h"
#include "window/work_form.h"

namespace tavrin {

namespace {

// Without a page list the form itself is the coordinate base.
QWidget* coordinateWidget(TWorkForm& form)
{
    if (QWidget* pages = form.pageList())
        return pages;
    return &form;
}

}  // namespace

QPoint QtPointerHost::position() const
{
    return coordinateWidget(form_)->mapFromGlobal(QCursor::pos());
}

void QtPointerHost::glide(const std::vector<QPoint>& path)
{
    QWidget* base = coordinateWidget(form_);
    for (size_t i = 0; i < path.size(); ++i) {
        // No wait before the first point; n points take about 15 × (n − 1) ms, during which this
        // thread is blocked.
        if (i > 0)
            QThread::msleep(15);
        QCursor::setPos(base->mapToGlobal(path[i]));
    }
}

void QtPointerHost::click()
{
    const QPoint global = QCursor::pos();
    // With no widget under the pointer the click does nothing.
    QWidget* target = QApplication::widgetAt(global);
    if (!target)
        return;
    // Sent, not posted, as the press and the release of a user's click.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // Blocks for 100 ms between press and release; the release carries no buttons, as none is held
    // after it.
    QThread::msleep(100);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(global), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool QtKeyboardHost::typeKeys(const std::vector<KeyStroke>& strokes)
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = &form_;
    deliverKeys(window, strokes);
    // Reports success whichever window took the keys.
    return true;
}

bool WindowIconHost::hasTrayIcon() const
{
    return form_.trayIcon() != nullptr;
}

bool WindowIconHost::setIcon(IconTarget target, const QByteArray& data)
{
    // Taken once, before anything changes the icon, so an empty icon can later restore it.
    if (!originalTaken_) {
        original_ = form_.windowIcon();
        if (original_.isNull())
            original_ = form_.style()->standardIcon(QStyle::SP_ComputerIcon);
        originalTaken_ = true;
    }
    QIcon icon = original_;
    // Data that does not decode as a pixmap fails without changing either icon.
    if (!data.isEmpty()) {
        QPixmap pixmap;
        if (!pixmap.loadFromData(data))
            return false;
        icon = QIcon(pixmap);
    }
    if (target == IconTarget::TrayIcon) {
        // Without a tray icon nothing changes, yet the call still reports success.
        if (TrayIcon* tray = form_.trayIcon())
            tray->setIcon(icon);
    } else {
        form_.setWindowIcon(icon);
    }
    return true;
}

}  // namespace tavrin
