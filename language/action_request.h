#pragma once
// The action-request message: a posted event that carries a script to the
// object or window that runs it when the event loop reaches it. The event
// owns its text; Qt keeps the posting order.
#include <QtCore/QEvent>
#include <QtCore/QString>

#include <atomic>

class QObject;

namespace tavrin {

class ActionRequestEvent : public QEvent {
public:
    ActionRequestEvent(QString script, quint8 eventKind, quint8 runFlags);
    ~ActionRequestEvent() override;
    ActionRequestEvent(const ActionRequestEvent&) = delete;
    ActionRequestEvent& operator=(const ActionRequestEvent&) = delete;

    static QEvent::Type eventType();
    // Requests posted and not yet delivered or dropped; lets the pump skip the
    // posted-event queue when there is nothing for it.
    static int pendingCount() { return s_pending.load(std::memory_order_relaxed); }

    // The receiver has taken the request: it no longer counts as pending
    // while its script runs.
    void claim();

    const QString& script() const { return script_; }
    quint8 eventKind() const { return eventKind_; }
    quint8 runFlags() const { return runFlags_; }

private:
    QString script_;
    quint8 eventKind_;
    quint8 runFlags_;
    bool claimed_ = false;
    static std::atomic<int> s_pending;
};

// Posts the request to `receiver`; nothing is posted for an empty text.
void queueScript(QObject* receiver, const QString& script, quint8 eventKind, quint8 runFlags);

}  // namespace tavrin
