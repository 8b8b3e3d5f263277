#include "window/qt_event_pump.h"

#include <QtCore/QCoreApplication>

#include "language/action_request.h"

namespace tavrin {

void QtEventPump::deliverActionRequests()
{
    QCoreApplication::sendPostedEvents(nullptr, ActionRequestEvent::eventType());
}

void QtEventPump::processAll()
{
    // Deferred deletes are left to the outer loop: an object deleted under a
    // running script would pull the ground from under it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tavrin
