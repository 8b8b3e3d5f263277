#pragma once
// Work of the publication that goes on outside its own event queue and
// clock (a web view loading a page, a page's script still to answer): the
// headless driver waits for it, bounded by its time-out, before it counts
// the publication idle. Main thread only. QtCore only.
namespace tavrin::pending_work {

void begin();
void end();
// Pieces of work begun and not yet ended.
int count();

// Holds one piece of work while it lives.
class Hold {
public:
    Hold() { begin(); }
    ~Hold() { end(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// Work that runs on real time and never ends by itself being waited for (a
// movie playing at its frame rate in a web view): while any is held, the
// headless driver lets the publication time it advances pass in real time
// as well, so that such work advances as far as the publication's clock.
void beginRealTime();
void endRealTime();
int realTimeCount();

class RealTimeHold {
public:
    RealTimeHold() { beginRealTime(); }
    ~RealTimeHold() { endRealTime(); }
    RealTimeHold(const RealTimeHold&) = delete;
    RealTimeHold& operator=(const RealTimeHold&) = delete;
};

}  // namespace tavrin::pending_work
