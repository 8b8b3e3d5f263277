/*
 * Counts script requests posted as Qt events and not yet taken. Each construction adds one to a
 * shared counter, and claim or destruction removes it exactly once. The pump reads this counter
 * through pendingCount.
 */
#include "language/action_request.h"

#include <QtCore/QCoreApplication>

namespace tavrin {

std::atomic<int> ActionRequestEvent::s_pending{0};

QEvent::Type ActionRequestEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

ActionRequestEvent::ActionRequestEvent(QString script, quint8 eventKind, quint8 runFlags)
    : QEvent(eventType()), script_(std::move(script)), eventKind_(eventKind), runFlags_(runFlags)
{
    s_pending.fetch_add(1, std::memory_order_relaxed);
}

ActionRequestEvent::~ActionRequestEvent()
{
    claim();
}

void ActionRequestEvent::claim()
{
    // The flag stops the count from dropping twice when a receiver claims the event and Qt later
    // deletes it.
    if (claimed_)
        return;
    claimed_ = true;
    s_pending.fetch_sub(1, std::memory_order_relaxed);
}

void queueScript(QObject* receiver, const QString& script, quint8 eventKind, quint8 runFlags)
{
    // A null receiver or empty text returns before any event is built, so the counter is never
    // raised for a request nobody will run.
    if (!receiver || script.isEmpty())
        return;
    QCoreApplication::postEvent(receiver, new ActionRequestEvent(script, eventKind, runFlags));
}

}  // namespace tavrin
