#pragma once
// The progress shown while a linked-article chain flows: the splash
// screen's text layout with its bar. An interface, so that tests record the
// steps instead of opening a window.
#include <functional>
#include <memory>

namespace tavrin {

class FlowProgress {
public:
    virtual ~FlowProgress() = default;
    // Shown with the bar at 0 of `frames`.
    virtual void start(int frames) = 0;
    // One more frame overflowed; pending window events run.
    virtual void advance() = 0;
};

// The splash screen in its text mode, closed when the object is destroyed.
std::unique_ptr<FlowProgress> makeSplashFlowProgress();

// What linked articles use; tests replace it (an empty function restores
// the splash screen).
using FlowProgressFactory = std::function<std::unique_ptr<FlowProgress>()>;
void setFlowProgressFactory(FlowProgressFactory factory);
std::unique_ptr<FlowProgress> makeFlowProgress();

}  // namespace tavrin
