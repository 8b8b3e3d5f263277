#pragma once
// The interpreter's pump between script lines on Qt's event loop: posted
// action requests alone, or the whole loop (input, paint, timers, sockets).
#include "language/event_pump.h"

namespace tavrin {

class QtEventPump : public EventPump {
public:
    void deliverActionRequests() override;
    void processAll() override;
};

}  // namespace tavrin
