#pragma once
// How a script waits without ending its run: Delay, and a program's "Wait"
// in Run. The real form runs Qt's event loop; the headless driver lets its
// scenario go on meanwhile, on its virtual clock, and counts the wait as
// idle as it does a pop-up's display time. QtCore only.
#include <functional>

#include "hosts/host_ref.h"

namespace tavrin {

class ScriptWait {
public:
    virtual ~ScriptWait() = default;
    // Lets the publication run (events, timers, other scripts) until `done`
    // is true. With `holdInput` (a Suspend or a run-now script in force) the
    // user's input is held back meanwhile. Returns early only when nothing
    // can make `done` true any more (the application is going away, or the
    // driver's scenario has ended).
    virtual void waitUntil(const std::function<bool()>& done, bool holdInput) = 0;
    // Lets `ms` milliseconds of the publication clock pass with nothing of
    // the publication reacting (input stays queued), or until `stop` is true.
    virtual void busyWait(int ms, const std::function<bool()>& stop) = 0;
    // Waits in real time for something outside the publication (another
    // program ending), events running, until `done` is true.
    virtual void waitOutside(const std::function<bool()>& done) = 0;
    // The suspension of input ended: what the user did meanwhile is thrown
    // away, or with `keep` handled now.
    virtual void endInputHold(bool keep) = 0;
};

// Qt's event loop in real time; the held input is the window system's own
// queue.
class QtScriptWait final : public ScriptWait {
public:
    void waitUntil(const std::function<bool()>& done, bool holdInput) override;
    void busyWait(int ms, const std::function<bool()>& stop) override;
    void waitOutside(const std::function<bool()>& done) override;
    void endInputHold(bool keep) override;
};

template <>
ScriptWait& nullHost<ScriptWait>();

}  // namespace tavrin
