/*
 * Tracks the pointer rectangle of MOUSEEXIT= and runs the screen-saver preview inside another
 * program's window. MouseExit places its rectangle on the first move and reports any later move
 * outside it. runScreenSaverPreview embeds a native widget in the given X11 window and polls that
 * window every 250 ms to follow its size. It leaves the event loop once the window is gone.
 */
#include "window/screen_saver.h"

#include <QtCore/QTimer>

#include <memory>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "hosts/window_host.h"

namespace tavrin {

QRect mouseExitRect(QPoint firstMove)
{
    // Example: a first move at (100, 50) gives inclusive corners (99, 49) and (100, 50). So (99,
    // 50) stays inside and (101, 50) leaves.
    return QRect(QPoint(firstMove.x() - 1, firstMove.y() - 1), QPoint(firstMove.x(), firstMove.y()));
}

bool MouseExit::moveEnds(QPoint globalPosition)
{
    if (!area_) {
        // The first move only places the rectangle and never ends the saver, however far the
        // pointer went.
        area_ = mouseExitRect(globalPosition);
        return false;
    }
    return !area_->contains(globalPosition);
}

namespace {

class PreviewView final : public QWidget {
public:
    explicit PreviewView(const QImage& image) : image_(image)
    {
        setObjectName(QStringLiteral("TavrinScreenSaverPreview"));
        setWindowTitle(QStringLiteral("ScreenSaver"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NativeWindow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (image_.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), image_);
    }

private:
    QImage image_;
};

}  // namespace

int runScreenSaverPreview(quint64 parent, const QImage& image, WindowHost& windows, QString* error)
{
    // Every failure returns exit code 1 and, when `error` is given, stores the reason there.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return 1;
    };
    if (!windows.supported() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(QStringLiteral("the preview needs an X11 display (this one is \"%1\")")
                        .arg(QGuiApplication::platformName()));
    const std::optional<QRect> area = windows.geometry(parent);
    if (!area)
        return fail(QStringLiteral("there is no window 0x%1 to draw the preview in").arg(parent, 0, 16));
    // Declared before the view, so that the view leaves it first.
    const std::unique_ptr<QWindow> host(QWindow::fromWinId(WId(parent)));
    if (!host)
        return fail(QStringLiteral("the display server does not let the preview into window 0x%1")
                        .arg(parent, 0, 16));
    PreviewView view(image);
    // winId() makes the native window exist now, so that windowHandle() below is not null and can
    // be reparented into the foreign window.
    view.winId();
    view.windowHandle()->setParent(host.get());
    // The view sits at the host's origin with the host's size, so it covers the whole parent.
    view.setGeometry(QRect(QPoint(0, 0), area->size()));
    view.show();
    // The settings dialog destroys its preview window when it is done with
    // it; the preview then ends, as it did on the window's destroy message.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const std::optional<QRect> now = windows.geometry(parent);
        if (!now)
            QCoreApplication::exit(0);  // quit() would ask the windows first, and they are gone
        else if (now->size() != view.size() && !now->isEmpty())
            view.resize(now->size());
    });
    poll.start(250);
    // Blocks in the application's event loop until the poll finds the parent gone; the loop's exit
    // code is returned.
    const int code = QApplication::exec();
    view.hide();
    return code;
}

}  // namespace tavrin
