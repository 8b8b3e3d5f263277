#pragma once
// Waiting for network work with the event loop running, so the windows stay
// alive and scripts started meanwhile run, as every wait of the runtime
// does. The watch is asked regularly whether to give up.
#include <functional>

namespace tavrin {

class TransferWatch;

enum class WaitEnd { Done, TimedOut, Abandoned };

// Runs the event loop until `done` holds, `timeoutMs` has passed (0: no
// limit) or the watch gives up.
WaitEnd waitWithEvents(const std::function<bool()>& done, int timeoutMs, TransferWatch& watch);

}  // namespace tavrin
