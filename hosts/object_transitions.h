#pragma once
// How ShowObject and HideObject change an object on screen: with the named
// transition effect from the old look of its rectangle to the new one, at
// the given speed. Without a transition player the object is shown or
// hidden plainly.
#include <QtCore/QString>

#include "hosts/host_ref.h"
#include "hosts/object_host.h"

namespace tavrin {

class ObjectTransitions {
public:
    virtual ~ObjectTransitions() = default;
    // Sets the object's visible state; an empty effect draws the new look
    // at once.
    virtual void showObject(ScriptObject& object, bool show, const QString& effect, int speed) = 0;
};

// No transition player: the plain show or hide.
class NullObjectTransitions final : public ObjectTransitions {
public:
    void showObject(ScriptObject& object, bool show, const QString&, int) override { object.setVisible(show); }
};
template <>
ObjectTransitions& nullHost<ObjectTransitions>();

}  // namespace tavrin
