#pragma once
// How the object actions change objects over time: ShowObject and
// HideObject with a transition effect (the old and new look of the object's
// rectangle, played by window/transition_player), and the movers of
// MoveObjectAlongPath. A mover walks its path 2 pixels a step along the
// longer axis on the publication clock, on the main thread: each step is one
// clock tick, the step delay the tick's interval. Movers hold their objects
// weakly: an object that goes (a publication switch) ends its mover at the
// next step, and a page change stops every mover.
#include <QtCore/QPointer>

#include <memory>
#include <vector>

#include "hosts/object_mover.h"
#include "hosts/object_transitions.h"

namespace tavrin {

struct EngineServices;
class ClockTimer;
class ObjectHostWindow;

// Walking one segment of a path: the exact and the shown position move by
// a step per axis; the shown one is rounded (halves to even) and never
// passes the target. Pure, for the tests.
struct PathWalk {
    double exactX = 0, exactY = 0;
    int x = 0, y = 0;
    double stepX = 0, stepY = 0;
    int targetX = 0, targetY = 0;

    // Aims at `target` from the current position; false when already there.
    bool aim(int tx, int ty);
    bool arrived() const { return x == targetX && y == targetY; }
    void step();
    // At the target exactly.
    void land();
};

class ObjectMotion final : public ObjectTransitions, public ObjectMover {
public:
    ObjectMotion(EngineServices& services, ObjectHostWindow* window);
    ~ObjectMotion() override;
    ObjectMotion(const ObjectMotion&) = delete;
    ObjectMotion& operator=(const ObjectMotion&) = delete;

    // The window went (or another came): the movers are dropped without
    // their end scripts, which belonged to the publication that went.
    void setWindow(ObjectHostWindow* window);

    // ObjectTransitions
    void showObject(ScriptObject& object, bool show, const QString& effect, int speed) override;

    // ObjectMover
    bool available() const override { return true; }
    bool isMoving(const QString& name) const override;
    void move(ScriptObject& object, const MovePath& path) override;
    void stop(const QString& name) override;
    // Movers still walking.
    int moverCount() const;

private:
    struct Mover;
    void tick(Mover& mover);
    // One visible step, or the end of the walk; false when the mover ended.
    bool stepOnce(Mover& mover);
    void finish(Mover& mover);
    void reap();

    EngineServices& services_;
    ObjectHostWindow* window_;
    std::vector<std::shared_ptr<Mover>> movers_;  // creation order
};

}  // namespace tavrin
