#include "hosts/script_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QThread>

namespace tavrin {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

// Swallows the user's input while it is installed.
class InputDrain : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

}  // namespace

void QtScriptWait::waitUntil(const std::function<bool()>& done, bool holdInput)
{
    const QEventLoop::ProcessEventsFlags flags =
        holdInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::ProcessEventsFlags(QEventLoop::AllEvents);
    while (!done()) {
        // Without an event loop nothing could ever end the wait.
        if (!QCoreApplication::instance() || QCoreApplication::closingDown())
            return;
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
}

void QtScriptWait::busyWait(int ms, const std::function<bool()>& stop)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms && !stop())
        QThread::msleep(1);
}

void QtScriptWait::waitOutside(const std::function<bool()>& done)
{
    // Nothing of ours tells when another program ends: the loop looks every
    // few milliseconds.
    while (!done()) {
        if (QCoreApplication::instance()) {
            if (QCoreApplication::closingDown())
                return;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QThread::msleep(5);
    }
}

void QtScriptWait::endInputHold(bool keep)
{
    if (keep || !QCoreApplication::instance())
        return;
    // The window system's queue is emptied through a filter that drops the
    // input; whatever else waited is handled as the next pass would.
    InputDrain drain;
    QCoreApplication::instance()->installEventFilter(&drain);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&drain);
}

}  // namespace tavrin
