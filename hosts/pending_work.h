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

}  // namespace tavrin::pending_work
