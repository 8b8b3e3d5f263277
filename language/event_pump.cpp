/*
 * Passes the interpreter's two pump requests to QCoreApplication; each one does nothing while no
 * application object exists.
 */
#include "language/event_pump.h"

#include <QtCore/QCoreApplication>

#include "language/action_request.h"

namespace tavrin {

void CoreEventPump::deliverActionRequests()
{
    // Only events of the action-request type are sent, to every receiver.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, ActionRequestEvent::eventType());
}

void CoreEventPump::processAll()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tavrin
