#pragma once
// Letting pending events through between two script lines. The interpreter
// decides when (the rule lives in Interpreter::betweenLines); the pump does
// it. CoreEventPump serves a QtCore-only program and the tests; the window
// layer gives one that also knows about pending window-system input.
#include <QtCore/QElapsedTimer>

namespace tavrin {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Deliver the posted action requests only (cheap; keeps nested runs in
    // posting order).
    virtual void deliverActionRequests() = 0;
    // Run the full event loop once without waiting: input, paint, timers,
    // sockets, posted events.
    virtual void processAll() = 0;
    // The window system holds input for us (then the full loop runs now).
    virtual bool inputPending() { return false; }
    // An Esc key-down waits for the main window.
    virtual bool escapePending() { return false; }
};

class CoreEventPump : public EventPump {
public:
    void deliverActionRequests() override;
    void processAll() override;
};

}  // namespace tavrin
