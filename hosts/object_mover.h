#pragma once
// Objects moving along a path (MoveObjectAlongPath, StopMovingObject): the
// movers run on the publication's clock; the handlers read the options and
// the path. Without movers the actions are not available.
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "hosts/host_ref.h"
#include "hosts/object_host.h"

namespace tavrin {

struct MovePath {
    QList<QPoint> points;
    int speed = 15;
    bool loop = false;
    bool wait = false;     // the script waits until the movement ends
    bool restore = false;  // back to the starting place at the end
    bool leftTop = false;  // points address the top-left corner, not the centre
    QString completionScript;
};

class ObjectMover {
public:
    virtual ~ObjectMover() = default;
    // False when this build moves no objects.
    virtual bool available() const = 0;
    virtual bool isMoving(const QString& name) const = 0;
    virtual void move(ScriptObject& object, const MovePath& path) = 0;
    // An empty name stops every mover.
    virtual void stop(const QString& name) = 0;
};

class NullObjectMover final : public ObjectMover {
public:
    bool available() const override { return false; }
    bool isMoving(const QString&) const override { return false; }
    void move(ScriptObject&, const MovePath&) override {}
    void stop(const QString&) override {}
};
template <>
ObjectMover& nullHost<ObjectMover>();

}  // namespace tavrin
